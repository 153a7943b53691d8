// Formatter operations with values that `get` never writes (states and flows
// the endpoints do not report, the extremes of numbers), and the device
// record's CSV column order, checked through a captured output.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "text/captured_output.h"
#include "output/device_fields.h"
#include "output/output_formatter.h"

namespace {

const FieldColumn kColumn{L"Name", 0};

// The bits that these --fields values select.
std::vector<std::int32_t> DeviceFields(const std::vector<const char*>& names) {
    const auto values = DeviceFieldValues();
    std::vector<std::int32_t> bits;
    for (const char* name : names) bits.push_back(values.at(name));
    return bits;
}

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
    {"UnsignedHighest", Raw, [](OutputFormatter& f) { f.WriteUnsigned(kColumn, UINT64_MAX); }, L"18446744073709551615"},
    {"StateNone", Raw, [](OutputFormatter& f) { f.WriteStateFlags(kColumn, 0); }, L""},
    {"StateUnknownBitsIgnored", Raw, [](OutputFormatter& f) { f.WriteStateFlags(kColumn, 0xF0u | 2u); }, L"Disabled"},
    {"FlowAll", Raw, [](OutputFormatter& f) { f.WriteFlow(kColumn, DefSound::Flow::All); }, L"All"},
    {"FlowUnknownAsNumber", Raw, [](OutputFormatter& f) { f.WriteFlow(kColumn, static_cast<DefSound::Flow>(-3)); },
     L"-3"},
    {"NumberInJsonIsBare", JSON, [](OutputFormatter& f) { f.WriteNumber(kColumn, L"12.5"); },
     L"{\n    \"Name\" : 12.5\n}"},
    {"LongEscapedStringInJson", JSON,
     [](OutputFormatter& f) { f.WriteWideString(kColumn, std::wstring(600, L'x') + L"\"\u00e9\n"); },
     L"{\n    \"Name\" : \"" + std::wstring(600, L'x') + L"\\\"\u00e9\\n\"\n}"},
    {"UnsignedInJsonIsText", JSON, [](OutputFormatter& f) { f.WriteUnsigned(kColumn, UINT64_MAX); },
     L"{\n    \"Name\" : \"18446744073709551615\"\n}"},
};

INSTANTIATE_TEST_SUITE_P(Formatter, OneValue, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Values are scanned for what needs escaping several characters at a time
// (eight, then four, then one by one: fourteen take each way): a character to
// escape is found at any place, and one beyond Unicode (negative as a
// wchar_t) is written as it is.
TEST(JsonStringValue, IsEscapedWhereverTheCharacterIs) {
    const struct {
        wchar_t character;
        const wchar_t* escaped;
    } cases[] = {{L'"', L"\\\""}, {L'\\', L"\\\\"}, {L'\n', L"\\n"}, {L'\x01', L"\\u0001"},
                 {L'\x1f', L"\\u001f"}, {L' ', L" "}, {static_cast<wchar_t>(-1), nullptr}};
    for (const auto& c : cases) {
        for (std::size_t at = 0; at < 14; ++at) {
            std::wstring value(14, L'x');
            value[at] = c.character;
            const std::wstring kept = c.escaped != nullptr ? std::wstring(c.escaped) : std::wstring(1, c.character);
            CapturedOutput out;
            auto formatter = CreateOutputFormatter(JSON, out);
            formatter->BeginOutput(true);
            formatter->BeginDevice();
            formatter->WriteWideString(kColumn, value);
            formatter->EndDevice();
            formatter->EndOutput();
            EXPECT_EQ(out.text, L"{\n    \"Name\" : \"" + std::wstring(at, L'x') + kept + std::wstring(13 - at, L'x') +
                                    L"\"\n}")
                << static_cast<int>(c.character) << " at " << at;
        }
    }
}

// Keeps line ends apart from line breaks written as text, as the Windows
// console output must (it writes CR LF only for a line end).
class LineEndsMarked : public WideOutput {
public:
    void Write(std::wstring_view piece) override { text += piece; }
    void EndLine() override { text += L"<end>"; }
    std::wstring text;
};

// Two records of each format, the second with a value that holds a line
// break, a quote and a comma: the same text and line ends as ever.
TEST(Formatters, KeepLineEndsApartFromLineBreaksInValues) {
    const struct {
        OutputFormat format;
        std::wstring expected;
    } cases[] = {
        {Multiline, L"Name                  : a<end><end>Name                  : b\n\"c,<end>"},
        {JSON, L"[<end>{<end>    \"Name\" : \"a\"<end>},<end>{<end>    \"Name\" : \"b\\n\\\"c,\"<end>}<end>]<end>"},
        {CSV, L"Name<end>a<end>\"b\n\"\"c,\"<end>"},
        {Raw, L"a<end>b\n\"c,"},
    };
    for (const auto& c : cases) {
        LineEndsMarked out;
        auto formatter = CreateOutputFormatter(c.format, out);
        formatter->BeginOutput(false);
        for (const wchar_t* value : {L"a", L"b\n\"c,"}) {
            formatter->BeginDevice();
            formatter->WriteWideString(kColumn, value);
            formatter->EndDevice();
        }
        formatter->EndOutput();
        EXPECT_EQ(out.text, c.expected) << static_cast<int>(c.format);
    }
}

TEST(CreateOutputFormatter, GivesNoneForUnknownFormats) {
    CapturedOutput out;
    EXPECT_EQ(CreateOutputFormatter(static_cast<OutputFormat>(4), out), nullptr);
    EXPECT_EQ(CreateOutputFormatter(static_cast<OutputFormat>(-1), out), nullptr);
    EXPECT_TRUE(out.text.empty());
}

TEST(SignedDecimalText, CoversTheWholeRange) {
    EXPECT_EQ(SignedDecimalText(INT64_MIN), L"-9223372036854775808");
    EXPECT_EQ(SignedDecimalText(INT64_MAX), L"9223372036854775807");
    EXPECT_EQ(SignedDecimalText(0), L"0");
}

// Guid is written third but is the last CSV column; every record of a listing
// has the same fields, as --fields gives them to all.
TEST(DeviceRecordCsv, ColumnsFollowTheirCsvOrderNotTheWriteOrder) {
    DefSound::CDevice first;
    first.name = L"Speakers";
    first.guid = L"{a}";
    first.isDefault = {true, false, true};
    DefSound::CDevice second;
    second.name = L"Mic, rear";
    second.guid = L"{b}";
    OutputOptions options;
    options.format = CSV;
    options.fields = DeviceFields({"Guid", "Defaults", "Name"});
    CapturedOutput out;
    auto formatter = CreateOutputFormatter(CSV, out);
    formatter->BeginOutput(false);
    WriteDevice(first, 0, options, *formatter);
    WriteDevice(second, 1, options, *formatter);
    formatter->EndOutput();
    EXPECT_EQ(out.text, L"Name,DefaultConsole,DefaultMultimedia,DefaultCommunications,Guid\n"
                        L"Speakers,1,0,1,{a}\n"
                        L"\"Mic, rear\",0,0,0,{b}\n");
}

}  // namespace
