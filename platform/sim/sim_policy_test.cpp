// Policy calls: the change reaches the machine file by an atomic replace,
// and a call that fails leaves the file exactly as it was.
#include <gtest/gtest.h>

#include <csignal>
#include <dirent.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/utf8.h"
#include "sim_test_support.h"

namespace sim {
namespace {

using simtest::Hex;
using simtest::kNotFound;
using simtest::ReadFile;

// HRESULTs built from the Win32 errors ERROR_ACCESS_DENIED and ERROR_DISK_FULL.
constexpr HRESULT kAccessDenied = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT kDiskFull = static_cast<HRESULT>(0x80070070u);

// A changed inode shows that the file was replaced, for example by a rename, rather than rewritten
// in place.
ino_t InodeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_ino;
}

// Keeps only the permission, setuid, setgid and sticky bits, so the file type does not take part
// in the comparison.
mode_t ModeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// Used to check that no temporary file is left beside machine.json.
std::vector<std::string> Entries(const std::string& directory) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(directory.c_str());
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    return names;
}

// The machine, with content the simulation only carries along.
const char* kMachine = R"j({
  "comment": "kept \u00e9",
  "endpoints": [
    {"id": "r1", "flow": "Render", "state": 1, "comment": "first",
     "properties": {"FriendlyName": "Lautsprecher \u00fc", "IconPath": 3}},
    {"id": "r2", "flow": "Render", "state": 1},
    {"id": "c1", "flow": "Capture", "state": 1, "visible": true}
  ],
  "defaults": {"Render": {"Console": "r1"}},
  "faults": [{"call": "IPolicyConfigVista::SetDefaultEndpoint", "hr": "0x80004005", "role": "Communications"},
             {"call": "IPolicyConfig::SetEndpointVisibility", "hr": "0x80070005", "id": "r2"}]
}
)j";

class SimPolicy : public simtest::MachineTest {
protected:
    // An unusual mode, so the tests can check that a replaced file keeps it.
    void SetUp() override {
        UseMachine(kMachine);
        ASSERT_EQ(::chmod(MachinePath().c_str(), 0640), 0);
    }

    // ordered_json makes the comparisons sensitive to key order as well as to content.
    nlohmann::ordered_json Document() const { return nlohmann::ordered_json::parse(ReadFile(MachinePath())); }

    // The default endpoint's ID as a new enumerator sees it, or the failure.
    static std::string DefaultOf(EDataFlow flow, ERole role) {
        IMMDevice* device = nullptr;
        const HRESULT hr = Enumerator()->GetDefaultAudioEndpoint(flow, role, &device);
        if (FAILED(hr)) return Hex(hr);
        LPWSTR id = nullptr;
        EXPECT_EQ(device->GetId(&id), S_OK);
        device->Release();
        return platform::EncodeUtf8(simtest::TakeString(id));
    }

    // `index` counts every endpoint of both flows in file order, so 0 is r1 and 2 is c1.
    static DWORD StateOf(UINT index) {
        IMMDeviceCollection* collection = nullptr;
        EXPECT_EQ(Enumerator()->EnumAudioEndpoints(eAll, DEVICE_STATEMASK_ALL, &collection), S_OK);
        IMMDevice* device = nullptr;
        EXPECT_EQ(collection->Item(index, &device), S_OK);
        DWORD state = 0;
        EXPECT_EQ(device->GetState(&state), S_OK);
        device->Release();
        collection->Release();
        return state;
    }
};

TEST_F(SimPolicy, SetDefaultReplacesTheFileAndKeepsEverythingElse) {
    const ino_t before = InodeOf(MachinePath());
    const nlohmann::ordered_json original = Document();

    ASSERT_EQ(PolicyVista()->SetDefaultEndpoint(L"r2", eMultimedia), S_OK);

    EXPECT_NE(InodeOf(MachinePath()), before) << "the file was written in place, not replaced";
    EXPECT_EQ(ModeOf(MachinePath()), 0640u);
    // Only machine.json remains, so whatever temporary file the write used is gone.
    EXPECT_EQ(Entries(Dir().path()), std::vector<std::string>{"machine.json"});
    nlohmann::ordered_json expected = original;
    // The expected document differs from the original by this one key; comments and unknown fields
    // must survive.
    expected["defaults"]["Render"]["Multimedia"] = "r2";
    EXPECT_EQ(Document(), expected);
    EXPECT_NE(ReadFile(MachinePath()).find("Lautsprecher \xC3\xBC"), std::string::npos) << "UTF-8 text kept as is";
    EXPECT_EQ(DefaultOf(eRender, eMultimedia), "r2");
    EXPECT_EQ(DefaultOf(eRender, eConsole), "r1");
}

TEST_F(SimPolicy, SetDefaultForAFlowWithoutDefaultsAddsThem) {
    auto policy = PolicyVista();
    ASSERT_EQ(policy->SetDefaultEndpoint(L"c1", eConsole), S_OK);
    // If the object did not see its own first change, writing Multimedia would drop the new
    // Console entry.
    ASSERT_EQ(policy->SetDefaultEndpoint(L"c1", eMultimedia), S_OK);  // the same object sees its first change
    EXPECT_EQ(Document()["defaults"]["Capture"], (nlohmann::ordered_json{{"Console", "c1"}, {"Multimedia", "c1"}}));
    EXPECT_EQ(DefaultOf(eCapture, eMultimedia), "c1");
}

TEST_F(SimPolicy, SetVisibilityHidesAndShows) {
    auto policy = PolicyConfig();
    ASSERT_EQ(policy->SetEndpointVisibility(L"r1", 0), S_OK);
    EXPECT_EQ(Document()["endpoints"][0]["visible"], false);
    // Hiding active r1 makes it report DEVICE_STATE_DISABLED to a new enumerator.
    EXPECT_EQ(StateOf(0), DEVICE_STATE_DISABLED);
    ASSERT_EQ(policy->SetEndpointVisibility(L"r1", 1), S_OK);
    EXPECT_EQ(Document()["endpoints"][0]["visible"], true);
    EXPECT_EQ(StateOf(0), DEVICE_STATE_ACTIVE);
}

// One policy call that must fail with `hr` without touching the file.
struct FailingCall {
    const char* name;
    std::function<HRESULT(SimPolicy*)> call;
    HRESULT hr;
};

void PrintTo(const FailingCall& row, std::ostream* out) { *out << row.name; }

// The using-declarations make the fixture's protected static helpers public, so the lambdas in
// kFailingCalls at namespace scope can call them.
class SimPolicyFailure : public SimPolicy, public ::testing::WithParamInterface<FailingCall> {
public:
    using SimPolicy::PolicyConfig;
    using SimPolicy::PolicyVista;
};

// Same bytes and same inode: the failed call neither rewrote the file nor replaced it.
TEST_P(SimPolicyFailure, LeavesTheFileByteForByte) {
    const std::string before = ReadFile(MachinePath());
    const ino_t inode = InodeOf(MachinePath());
    EXPECT_EQ(Hex(GetParam().call(this)), Hex(GetParam().hr));
    EXPECT_EQ(ReadFile(MachinePath()), before);
    EXPECT_EQ(InodeOf(MachinePath()), inode);
    EXPECT_EQ(Entries(Dir().path()), std::vector<std::string>{"machine.json"});
}

// "R1" differs from r1 only by case and is still not found. The machine's faults fail
// SetDefaultEndpoint for Communications with E_FAIL and SetEndpointVisibility on r2 with access
// denied.
const FailingCall kFailingCalls[] = {
    {"default_unknown_id", [](SimPolicy*) { return SimPolicyFailure::PolicyVista()->SetDefaultEndpoint(L"R1", eConsole); },
     kNotFound},
    {"default_fault_for_role",
     [](SimPolicy*) { return SimPolicyFailure::PolicyVista()->SetDefaultEndpoint(L"r2", eCommunications); },
     E_FAIL},
    {"visibility_unknown_id", [](SimPolicy*) { return SimPolicyFailure::PolicyConfig()->SetEndpointVisibility(L"x", 0); },
     kNotFound},
    {"visibility_fault_for_id",
     [](SimPolicy*) { return SimPolicyFailure::PolicyConfig()->SetEndpointVisibility(L"r2", 0); }, kAccessDenied},
};

INSTANTIATE_TEST_SUITE_P(Rows, SimPolicyFailure, ::testing::ValuesIn(kFailingCalls),
                         [](const auto& info) { return std::string(info.param.name); });

// r1 is already the Console default and c1 is already visible, so neither call may replace the
// file.
TEST_F(SimPolicy, AnUnchangedSettingDoesNotRewriteTheFile) {
    const ino_t inode = InodeOf(MachinePath());
    EXPECT_EQ(PolicyVista()->SetDefaultEndpoint(L"r1", eConsole), S_OK);
    EXPECT_EQ(PolicyConfig()->SetEndpointVisibility(L"c1", 1), S_OK);
    EXPECT_EQ(InodeOf(MachinePath()), inode);
}

TEST_F(SimPolicy, ASymbolicLinkStaysALinkAndItsTargetChanges) {
    const std::string link = Dir().File("link.json");
    ASSERT_EQ(::symlink(MachinePath().c_str(), link.c_str()), 0);
    ::setenv(sim::kMachineVariable, link.c_str(), 1);
    ASSERT_EQ(PolicyConfig()->SetEndpointVisibility(L"c1", 0), S_OK);
    struct stat info {};
    ASSERT_EQ(::lstat(link.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // The change must appear in the link's target, which MachinePath still names.
    EXPECT_EQ(Document()["endpoints"][2]["visible"], false);
}

// A write that the file system refuses fails the call and keeps the old file.
TEST_F(SimPolicy, AWriteThatFailsLeavesTheOldFile) {
    const std::string before = ReadFile(MachinePath());
    auto policy = PolicyVista();
    // Files may not grow past a few bytes: the new file cannot be written,
    // whatever the privileges of the user running the test.
    struct sigaction ignore {}, previous {};
    // Ignoring SIGXFSZ makes a write past the size limit fail with an error instead of killing the
    // test process.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
    rlimit limit{}, saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    limit = saved;
    // 16 bytes is far below the machine file's size, so writing the new file must fail.
    limit.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const HRESULT hr = policy->SetDefaultEndpoint(L"r2", eConsole);
    // The limit is restored before any assertion can end the test early, so later tests run
    // without it.
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &saved), 0);
    ::sigaction(SIGXFSZ, &previous, nullptr);

    EXPECT_EQ(Hex(hr), Hex(kDiskFull));
    EXPECT_EQ(ReadFile(MachinePath()), before);
    EXPECT_EQ(Entries(Dir().path()), std::vector<std::string>{"machine.json"});
    // The failed change did not reach the object's own view either.
    EXPECT_EQ(policy->SetDefaultEndpoint(L"r1", eConsole), S_OK);
    EXPECT_EQ(ReadFile(MachinePath()), before);
}

// In a directory the user may not write to, the call fails with access
// denied. Run as an unprivileged user in a child process, since root may
// write anywhere.
TEST_F(SimPolicy, AReadOnlyDirectoryFailsTheCallWithAccessDenied) {
    // The file must be readable by the unprivileged child. A 0555 directory prevents creating any
    // new file beside it.
    ASSERT_EQ(::chmod(MachinePath().c_str(), 0644), 0);
    ASSERT_EQ(::chmod(Dir().path().c_str(), 0555), 0);
    const std::string before = ReadFile(MachinePath());
    // The fast style forks the child directly, which is enough for a block that exits by itself.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::_Exit(3);
            const HRESULT hr = PolicyConfig()->SetEndpointVisibility(L"r1", 0);
            std::_Exit(hr == kAccessDenied ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    ::chmod(Dir().path().c_str(), 0755);
    // The parent then checks that the child's failed call left the file and the directory
    // unchanged.
    EXPECT_EQ(ReadFile(MachinePath()), before);
    EXPECT_EQ(Entries(Dir().path()), std::vector<std::string>{"machine.json"});
}

}  // namespace
}  // namespace sim
