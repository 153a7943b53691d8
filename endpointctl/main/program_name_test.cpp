/*
 * A table test of ProgramStem: each case gives a wide path and its expected stem, and the case's
 * name becomes the test's name.
 */
#include "main/program_name.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct StemCase {
    const char* name;
    const wchar_t* path;
    const wchar_t* stem;
};

class ProgramStemTest : public testing::TestWithParam<StemCase> {};

TEST_P(ProgramStemTest, GivesTheNameUsersKnow) {
    EXPECT_EQ(std::wstring(ProgramStem(GetParam().path)), GetParam().stem);
}

// Worked case "C:\x\tool.exe:stream": the drive goes, then everything up to the last backslash,
// leaving "tool.exe:stream". The colon cut gives "tool.exe" and the last dot gives "tool".
// ".hidden" keeps its dot, because a dot at index 0 is no extension.
INSTANTIATE_TEST_SUITE_P(
    Paths, ProgramStemTest,
    testing::Values(StemCase{"WindowsPath", L"C:\\x\\y\\endpointctl.exe", L"endpointctl"},
                    StemCase{"BareWord", L"endpointctl", L"endpointctl"},
                    StemCase{"PosixPath", L"/usr/local/bin/endpointctl-sim", L"endpointctl-sim"},
                    StemCase{"DriveRelative", L"C:endpointctl.exe", L"endpointctl"},
                    StemCase{"StreamSuffix", L"C:\\x\\tool.exe:stream", L"tool"},
                    StemCase{"LastDotOnly", L"a.b.exe", L"a.b"},
                    StemCase{"LeadingDotIsNoExtension", L".hidden", L".hidden"},
                    StemCase{"Dot", L".", L"."},
                    StemCase{"DotDot", L"..", L".."},
                    StemCase{"Empty", L"", L""}),
    [](const testing::TestParamInfo<StemCase>& info) { return info.param.name; });

}  // namespace
