// Formatter operations that `get` never calls with these values (wide
// numbers, integers, narrow text, states and flows the endpoints do not
// report), checked through a captured output.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>

#include "text/captured_output.h"
#include "output/output_formatter.h"

namespace {

struct Case {
    const char* name;
    OutputFormat format;
    std::function<void(OutputFormatter&)> write;
    std::wstring expected;
};

class OneValue : public ::testing::TestWithParam<Case> {};

TEST_P(OneValue, IsWrittenAsExpected) {
    CapturedOutput out;
    auto formatter = CreateOutputFormatter(GetParam().format, out);
    ASSERT_NE(formatter, nullptr);
    formatter->BeginOutput(true);
    formatter->BeginDevice();
    GetParam().write(*formatter);
    formatter->EndDevice();
    formatter->EndOutput();
    EXPECT_EQ(out.text, GetParam().expected);
}

const Case kCases[] = {
    {"SignedLowest", Raw, [](OutputFormatter& f) { f.WriteSigned(0, INT64_MIN); }, L"-9223372036854775808"},
    {"SignedHighest", Raw, [](OutputFormatter& f) { f.WriteSigned(0, INT64_MAX); }, L"9223372036854775807"},
    {"SignedZero", Raw, [](OutputFormatter& f) { f.WriteSigned(0, 0); }, L"0"},
    {"UnsignedHighest", Raw, [](OutputFormatter& f) { f.WriteUnsigned(0, UINT64_MAX); }, L"18446744073709551615"},
    {"IntLowestAsText", Raw, [](OutputFormatter& f) { f.WriteInt(0, INT32_MIN); }, L"-2147483648"},
    {"IntInCsvCell", CSV, [](OutputFormatter& f) { f.WriteInt(0, -42); }, L"Index\n-42\n"},
    {"IntInJsonIsBare", JSON, [](OutputFormatter& f) { f.WriteInt(0, INT32_MIN); },
     L"{\n    \"Index\" : -2147483648\n}"},
    {"NarrowTextConverted", Raw, [](OutputFormatter& f) { f.WriteString(2, "Mikrofon \xC3\x9C \xD0\x96"); },
     L"Mikrofon \u00DC \u0416"},
    {"NarrowEmptyText", Multiline, [](OutputFormatter& f) { f.WriteString(2, ""); }, L"Name                  : \n"},
    {"StateNone", Raw, [](OutputFormatter& f) { f.WriteStateFlags(5, 0); }, L""},
    {"StateUnknownBitsIgnored", Raw, [](OutputFormatter& f) { f.WriteStateFlags(5, 0xF0u | 2u); }, L"Disabled"},
    {"FlowAll", Raw, [](OutputFormatter& f) { f.WriteFlow(4, DefSound::Flow::All); }, L"All"},
    {"FlowUnknownAsNumber", Raw, [](OutputFormatter& f) { f.WriteFlow(4, static_cast<DefSound::Flow>(-3)); }, L"-3"},
    {"CsvLaterValueReplacesCell", CSV,
     [](OutputFormatter& f) {
         f.WriteWideString(2, L"first");
         f.WriteBool(2, true);
     },
     L"Name\n1\n"},
};

INSTANTIATE_TEST_SUITE_P(Formatter, OneValue, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CreateOutputFormatter, GivesNoneForUnknownFormats) {
    CapturedOutput out;
    EXPECT_EQ(CreateOutputFormatter(static_cast<OutputFormat>(4), out), nullptr);
    EXPECT_EQ(CreateOutputFormatter(static_cast<OutputFormat>(-1), out), nullptr);
    EXPECT_TRUE(out.text.empty());
}

// A record line holds only the cells set for that record; what an earlier
// record left in the other cells is not written again.
TEST(OutputFormatterCSV, WritesOnlyTheCellsSetForEachRecord) {
    CapturedOutput out;
    auto formatter = CreateOutputFormatter(CSV, out);
    formatter->BeginOutput(false);
    formatter->BeginDevice();
    formatter->WriteWideString(2, L"a");
    formatter->WriteWideString(3, L"b");
    formatter->EndDevice();
    formatter->BeginDevice();
    formatter->WriteWideString(2, L"c");
    formatter->EndDevice();
    formatter->EndOutput();
    EXPECT_EQ(out.text, L"Name,Description\na,b\nc\n");
}

}  // namespace
