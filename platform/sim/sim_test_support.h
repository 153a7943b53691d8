// Helpers for the simulated machine's tests: temporary machine files and
// owning pointers for the COM objects the tests create.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>

#include <ftw.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "core_audio/identifiers.h"
#include "core_audio/policy_config.h"
#include "machine_source.h"
#include "core_audio/com_api.h"

namespace simtest {

// How Windows answers for an endpoint it does not have.
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80070490u);

// Deleter for std::unique_ptr, so a Ref releases its one COM reference when it goes out of scope;
// null is skipped.
struct Releaser {
    void operator()(IUnknown* object) const {
        if (object != nullptr) object->Release();
    }
};
template <class T>
using Ref = std::unique_ptr<T, Releaser>;

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteFile(const std::string& path, const std::string& text) {
    // Truncates any existing file; binary mode keeps line endings exactly as written.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class TempDir {
public:
    TempDir() {
        std::string pattern = "/tmp/sim-test-XXXXXX";
        // mkdtemp replaces the six X's in place and creates the directory; the test process aborts
        // if that fails.
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Removes the directory tree bottom-up. FTW_DEPTH visits contents before their directory, so
    // std::remove finds each directory empty. FTW_PHYS removes symlinks rather than following
    // them, and 16 caps the open directory handles.
    ~TempDir() {
        ::nftw(
            path_.c_str(),
            [](const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    const std::string& path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A test that runs on a machine file of its own, named by ENDPOINTCTL_SIM.
class MachineTest : public ::testing::Test {
protected:
    // Writes the JSON to machine.json in this test's temporary directory and sets
    // sim::kMachineVariable to its path, replacing any earlier value.
    void UseMachine(const std::string& json) {
        path_ = dir_.File("machine.json");
        WriteFile(path_, json);
        ::setenv(sim::kMachineVariable, path_.c_str(), 1);
    }
    // Unsets the variable so the next test does not inherit this test's machine file.
    void TearDown() override { ::unsetenv(sim::kMachineVariable); }

    const std::string& MachinePath() const { return path_; }
    const TempDir& Dir() const { return dir_; }

    static Ref<IMMDeviceEnumerator> Enumerator() {
        void* object = nullptr;
        const HRESULT hr = CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                                            CoreAudio::kIidMMDeviceEnumerator, &object);
        // EXPECT_EQ records a failure without stopping, so on failure the returned Ref may hold
        // null.
        EXPECT_EQ(hr, S_OK);
        return Ref<IMMDeviceEnumerator>(static_cast<IMMDeviceEnumerator*>(object));
    }
    static Ref<CoreAudio::IPolicyConfigVista> PolicyVista() {
        void* object = nullptr;
        EXPECT_EQ(CoCreateInstance(CoreAudio::kClsidPolicyConfigVista, nullptr, CLSCTX_ALL,
                                   CoreAudio::kIidPolicyConfigVista, &object),
                  S_OK);
        return Ref<CoreAudio::IPolicyConfigVista>(static_cast<CoreAudio::IPolicyConfigVista*>(object));
    }
    static Ref<CoreAudio::IPolicyConfig> PolicyConfig() {
        void* object = nullptr;
        EXPECT_EQ(CoCreateInstance(CoreAudio::kClsidPolicyConfig, nullptr, CLSCTX_ALL, CoreAudio::kIidPolicyConfig,
                                   &object),
                  S_OK);
        return Ref<CoreAudio::IPolicyConfig>(static_cast<CoreAudio::IPolicyConfig*>(object));
    }

private:
    TempDir dir_;
    // Stays empty until UseMachine runs.
    std::string path_;
};

// Takes a CoTaskMem string, freeing it.
inline std::wstring TakeString(LPWSTR text) {
    // A null string becomes the text <null> so comparisons show it; CoTaskMemFree accepts null.
    std::wstring copy = text != nullptr ? std::wstring(text) : std::wstring(L"<null>");
    CoTaskMemFree(text);
    return copy;
}

inline std::string Hex(HRESULT hr) {
    char text[16];
    // Formats as eight upper-case hex digits, e.g. E_POINTER gives "0x80004003"; 16 bytes fit
    // those 10 characters and the terminator.
    std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(hr));
    return text;
}

// The IDs of a collection's devices in order.
inline std::wstring IdsOf(IMMDeviceCollection* collection) {
    // Joins the IDs with single spaces, e.g. "r1 r2"; an empty collection gives an empty string.
    UINT count = 0;
    EXPECT_EQ(collection->GetCount(&count), S_OK);
    std::wstring ids;
    for (UINT i = 0; i < count; ++i) {
        IMMDevice* device = nullptr;
        EXPECT_EQ(collection->Item(i, &device), S_OK);
        LPWSTR id = nullptr;
        EXPECT_EQ(device->GetId(&id), S_OK);
        if (!ids.empty()) ids += L' ';
        ids += TakeString(id);
        // Item hands out a reference, released here once the ID has been copied.
        device->Release();
    }
    return ids;
}

// A machine with endpoints of every kind the tests need: an active, an
// unplugged and a disabled render endpoint, and a hidden active and a
// not-present capture endpoint.
inline const char* kStandardEndpoints = R"json([
    {"id": "r1", "flow": "Render", "state": 1,
     "properties": {"FriendlyName": "Speakers (USB)", "DeviceDesc": "Speakers",
                    "AudioEndpoint_GUID": "{00000000-0000-0000-0000-000000000001}", "IconPath": 7}},
    {"id": "r2", "flow": "Render", "state": 8, "properties": {"FriendlyName": "Headphones", "DeviceDesc": null}},
    {"id": "c1", "flow": "Capture", "state": 1, "visible": false,
     "properties": {"FriendlyName": "Mikrofon \u00e9\u4e2d \ud83c\udfa4"}},
    {"id": "c2", "flow": "Capture", "state": 4},
    {"id": "r3", "flow": "Render", "state": 2}
  ])json";

// Builds a machine file from the standard endpoints, the defaults and the given faults array,
// which is inserted as raw JSON text; the default empty array means no faults.
inline std::string StandardMachine(const std::string& faults = "[]") {
    return std::string("{\n  \"endpoints\": ") + kStandardEndpoints +
           R"(,
  "defaults": {"Render": {"Console": "r1", "Multimedia": "r2"}, "Capture": {"Communications": "c1"}},
  "faults": )" + faults + "\n}\n";
}

}  // namespace simtest
