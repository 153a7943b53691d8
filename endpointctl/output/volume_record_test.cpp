// The volume record in each format, and the percentage text of a level.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/captured_output.h"
#include "output/output_options.h"
#include "output/volume_record.h"

namespace {

// Rounding is to hundredths: 0.00004 rounds away, 0.999999 rounds up to a whole "100", and a level
// above 1 such as 1.5 is kept as 150.
TEST(PercentText, HasAtMostTwoDecimalsAndNoTrailingZero) {
    const struct {
        float level;
        const wchar_t* text;
    } cases[] = {
        {0.0f, L"0"},      {1.0f, L"100"},      {0.5f, L"50"},     {0.125f, L"12.5"},   {0.3333f, L"33.33"},
        {0.33333f, L"33.33"}, {0.00004f, L"0"}, {0.00006f, L"0.01"}, {0.999999f, L"100"}, {1.5f, L"150"},
        {-0.1f, L"0"},
    };
    // The level is streamed into the failure message, so a failing case can be told apart from the
    // others.
    for (const auto& c : cases) EXPECT_EQ(PercentText(c.level), c.text) << c.level;
}

// The bits that these --fields values select.
std::vector<std::int32_t> VolumeFields(const std::vector<const char*>& names) {
    // at throws for a name the table lacks, so a misspelt case fails instead of quietly selecting
    // nothing.
    const auto values = VolumeRecordFieldValues();
    std::vector<std::int32_t> bits;
    for (const char* name : names) bits.push_back(values.at(name));
    return bits;
}

// An empty fields list yields no bits, and SelectedFieldsMask then writes every column.
struct FormatCase {
    const char* name;
    OutputFormat format;
    std::vector<const char*> fields;
    std::wstring expected;
};

class VolumeRecordFormat : public ::testing::TestWithParam<FormatCase> {};

// Two records with the fields that --fields gives both, in table order
// whatever order they were asked in.
TEST_P(VolumeRecordFormat, WritesTheSelectedFieldsInOrder) {
    DefSound::CDevice device;
    device.id = L"{0.0.1.00000000}.{x}";
    // The quotes and comma show each format's escaping: JSON backslashes the quotes, CSV doubles
    // them and wraps the field.
    device.name = L"Mic \"Pro\", Rear";
    device.flow = DefSound::Flow::Capture;
    const std::vector<std::int32_t> fields = VolumeFields(GetParam().fields);
    CapturedOutput out;
    auto formatter = CreateOutputFormatter(GetParam().format, out);
    ASSERT_NE(formatter, nullptr);
    formatter->BeginOutput(false);
    // 0.255f and 1.0f come out as 25.5 and 100, and Muted as true or false in JSON but 1 or 0 in
    // CSV.
    WriteVolumeRecord(device, 3, {0.255f, true}, fields, *formatter);
    WriteVolumeRecord(device, 4, {1.0f, false}, fields, *formatter);
    formatter->EndOutput();
    EXPECT_EQ(out.text, GetParam().expected);
}

// Each case takes its name for the test suffix. CsvSelected asks for Muted, Volume and Index yet
// gets table order; Raw writes bare values, and Multiline pads labels and puts a blank line
// between records.
INSTANTIATE_TEST_SUITE_P(
    Formats, VolumeRecordFormat,
    ::testing::Values(
        FormatCase{"JSON", JSON, {},
                   L"[\n{\n    \"Index\" : \"3\",\n    \"ID\" : \"{0.0.1.00000000}.{x}\",\n"
                   L"    \"Name\" : \"Mic \\\"Pro\\\", Rear\",\n    \"Flow\" : \"Capture\",\n"
                   L"    \"Volume\" : 25.5,\n    \"Muted\" : true\n},\n{\n"
                   L"    \"Index\" : \"4\",\n    \"ID\" : \"{0.0.1.00000000}.{x}\",\n"
                   L"    \"Name\" : \"Mic \\\"Pro\\\", Rear\",\n    \"Flow\" : \"Capture\",\n"
                   L"    \"Volume\" : 100,\n    \"Muted\" : false\n}\n]\n"},
        FormatCase{"CSV", CSV, {},
                   L"Index,ID,Name,Flow,Volume,Muted\n3,{0.0.1.00000000}.{x},\"Mic \"\"Pro\"\", Rear\",Capture,25.5,1\n"
                   L"4,{0.0.1.00000000}.{x},\"Mic \"\"Pro\"\", Rear\",Capture,100,0\n"},
        FormatCase{"CsvSelected", CSV, {"Muted", "Volume", "Index"}, L"Index,Volume,Muted\n3,25.5,1\n4,100,0\n"},
        FormatCase{"RawSelected", Raw, {"Volume", "Name"}, L"Mic \"Pro\", Rear\n25.5\nMic \"Pro\", Rear\n100"},
        FormatCase{"MultilineSelected", Multiline, {"Volume", "Name"},
                   L"Name                  : Mic \"Pro\", Rear\nVolume                : 25.5\n\n"
                   L"Name                  : Mic \"Pro\", Rear\nVolume                : 100\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
