// Where the machine comes from: the environment variable, and the single
// line on standard error when it cannot be used.
#include <gtest/gtest.h>

#include <string>

#include "sim_test_support.h"

namespace sim {
namespace {

class MachineSource : public simtest::MachineTest {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

// Each creation fails with E_FAIL; the reason is printed once for the process.
void CreateEveryClassTwiceAndExit() {
    int failures = 0;
    for (int round = 0; round < 2; ++round) {
        for (const CLSID* clsid : {&CoreAudio::kClsidMMDeviceEnumerator, &CoreAudio::kClsidPolicyConfigVista,
                                   &CoreAudio::kClsidPolicyConfig}) {
            void* object = reinterpret_cast<void*>(1);
            const HRESULT hr = CoCreateInstance(*clsid, nullptr, CLSCTX_ALL, CoreAudio::kIidUnknown, &object);
            if (hr == E_FAIL && object == nullptr) ++failures;
        }
    }
    std::_Exit(failures == 6 ? 0 : 1);
}

TEST_F(MachineSource, MissingVariableIsReportedOnce) {
    ::unsetenv(kMachineVariable);
    EXPECT_EXIT(CreateEveryClassTwiceAndExit(), ::testing::ExitedWithCode(0),
                "^endpointctl-sim: ENDPOINTCTL_SIM is not set; it must name the simulated machine's JSON file\n$");
}

TEST_F(MachineSource, MalformedMachineIsReportedOnceWithFileAndLine) {
    UseMachine("{\n  \"endpoints\": [\n    {\"id\": \"a\", \"flow\": \"Input\", \"state\": 1}\n  ]\n}\n");
    // The child process runs this test again, in a temporary folder of its own.
    EXPECT_EXIT(CreateEveryClassTwiceAndExit(), ::testing::ExitedWithCode(0),
                "^endpointctl-sim: /tmp/sim-test-[^/]*/machine.json:3: \"flow\" must be \"Render\" or \"Capture\"\n$");
}

TEST_F(MachineSource, UnreadableFileIsReportedOnce) {
    ::setenv(kMachineVariable, Dir().File("absent.json").c_str(), 1);
    EXPECT_EXIT(CreateEveryClassTwiceAndExit(), ::testing::ExitedWithCode(0),
                "^endpointctl-sim: /tmp/sim-test-[^/]*/absent.json: cannot read the machine file: "
                "No such file or directory\n$");
}

}  // namespace
}  // namespace sim
