// The volume record in each format, and the percentage text of a level.
#include <gtest/gtest.h>

#include <string>

#include "text/captured_output.h"
#include "output/output_options.h"
#include "output/volume_record.h"

namespace {

TEST(PercentText, HasAtMostTwoDecimalsAndNoTrailingZero) {
    const struct {
        float level;
        const wchar_t* text;
    } cases[] = {
        {0.0f, L"0"},      {1.0f, L"100"},      {0.5f, L"50"},     {0.125f, L"12.5"},   {0.3333f, L"33.33"},
        {0.33333f, L"33.33"}, {0.00004f, L"0"}, {0.00006f, L"0.01"}, {0.999999f, L"100"}, {1.5f, L"150"},
        {-0.1f, L"0"},
    };
    for (const auto& c : cases) EXPECT_EQ(PercentText(c.level), c.text) << c.level;
}

struct FormatCase {
    const char* name;
    OutputFormat format;
    std::wstring expected;
};

class VolumeRecordFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(VolumeRecordFormat, WritesTheSixFieldsInOrder) {
    DefSound::CDevice device;
    device.id = L"{0.0.1.00000000}.{x}";
    device.name = L"Mic \"Pro\", Rear";
    device.flow = DefSound::Flow::Capture;
    CapturedOutput out;
    auto formatter = CreateOutputFormatter(GetParam().format, out);
    ASSERT_NE(formatter, nullptr);
    formatter->BeginOutput(false);
    WriteVolumeRecord(device, 3, {0.255f, true}, {}, *formatter);
    WriteVolumeRecord(device, 4, {1.0f, false}, {VolumeFieldVolume, VolumeFieldName}, *formatter);
    formatter->EndOutput();
    EXPECT_EQ(out.text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, VolumeRecordFormat,
    ::testing::Values(
        FormatCase{"JSON", JSON,
                   L"[\n{\n    \"Index\" : \"3\",\n    \"ID\" : \"{0.0.1.00000000}.{x}\",\n"
                   L"    \"Name\" : \"Mic \\\"Pro\\\", Rear\",\n    \"Flow\" : \"Capture\",\n"
                   L"    \"Volume\" : 25.5,\n    \"Muted\" : true\n},\n{\n"
                   L"    \"Name\" : \"Mic \\\"Pro\\\", Rear\",\n    \"Volume\" : 100\n}\n]\n"},
        FormatCase{"CSV", CSV,
                   L"Index,ID,Name,Flow,Volume,Muted\n3,{0.0.1.00000000}.{x},\"Mic \"\"Pro\"\", Rear\",Capture,25.5,1\n"
                   L"\"Mic \"\"Pro\"\", Rear\",100\n"},
        FormatCase{"Raw", Raw, L"3\n{0.0.1.00000000}.{x}\nMic \"Pro\", Rear\nCapture\n25.5\ntrue\nMic \"Pro\", Rear\n100"},
        FormatCase{"Multiline", Multiline,
                   L"Index                 : 3\nID                    : {0.0.1.00000000}.{x}\n"
                   L"Name                  : Mic \"Pro\", Rear\nFlow                  : Capture\n"
                   L"Volume                : 25.5\nMuted                 : true\n\n"
                   L"Name                  : Mic \"Pro\", Rear\nVolume                : 100\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
