// The COM stand-in over a backend of the test's own: what the backend
// answers reaches the caller unchanged, and what the stand-in adds (the class
// table, argument checks, the fault hook) is the same for every backend.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core_audio/endpoint_volume.h"
#include "core_audio/identifiers.h"
#include "core_audio/policy_config.h"
#include "platform/audio_system.h"
#include "platform/fault_hook.h"

namespace platform {
namespace {

// The smallest backend: a snapshot in memory, and a record of the changes.
struct TestSystem final : AudioSystem {
    HRESULT readResult = S_OK;
    HRESULT changeResult = S_OK;
    Snapshot snapshot;
    std::vector<std::wstring> changes;
    const FaultHook* hook = nullptr;

    HRESULT ReadSnapshot(Snapshot& out) override {
        if (SUCCEEDED(readResult)) out = snapshot;
        return readResult;
    }
    HRESULT SetDefaultEndpoint(std::wstring_view id, ERole role) override {
        changes.push_back(L"default " + std::wstring(id) + L" " + std::to_wstring(role));
        return changeResult;
    }
    HRESULT SetEndpointVisibility(std::wstring_view id, bool visible) override {
        changes.push_back(L"visible " + std::wstring(id) + (visible ? L" 1" : L" 0"));
        return changeResult;
    }
    HRESULT SetEndpointLevel(std::wstring_view id, EDataFlow flow, float level) override {
        changes.push_back(L"level " + std::wstring(id) + L" " + std::to_wstring(flow) + L" " +
                          std::to_wstring(std::lround(level * 100)));
        return changeResult;
    }
    HRESULT SetEndpointMute(std::wstring_view id, EDataFlow flow, bool muted) override {
        changes.push_back(L"mute " + std::wstring(id) + L" " + std::to_wstring(flow) + (muted ? L" 1" : L" 0"));
        return changeResult;
    }
    const FaultHook* Faults() const override { return hook; }
};

HRESULT openResult = S_OK;
std::shared_ptr<TestSystem> current;

}  // namespace

HRESULT OpenAudioSystem(std::shared_ptr<AudioSystem>& system) {
    if (FAILED(openResult)) return openResult;
    system = current;
    return S_OK;
}

namespace {

template <class I>
struct Ref {
    I* p = nullptr;
    ~Ref() {
        if (p != nullptr) p->Release();
    }
    I* operator->() const { return p; }
    void** Put() { return reinterpret_cast<void**>(&p); }
};

class ComStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        openResult = S_OK;
        current = std::make_shared<TestSystem>();
        Endpoint hidden;
        hidden.id = L"hidden";
        hidden.visible = false;
        hidden.properties.push_back({CoreAudio::kPkeyFriendlyName, PropertyValue::Text(L"Speakers")});
        current->snapshot.endpoints = {hidden};
        current->snapshot.defaults[eRender][eConsole] = 0;
    }
    void TearDown() override { current.reset(); }
};

TEST_F(ComStandIn, FailuresOfTheBackendFailTheCreation) {
    struct Row {
        const char* label;
        HRESULT open;
        HRESULT read;
    };
    for (const Row row : {Row{"open", E_FAIL, S_OK}, Row{"read", S_OK, static_cast<HRESULT>(0x80070005u)}}) {
        SCOPED_TRACE(row.label);
        openResult = row.open;
        current->readResult = row.read;
        void* object = reinterpret_cast<void*>(1);
        EXPECT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                                   CoreAudio::kIidMMDeviceEnumerator, &object),
                  FAILED(row.open) ? row.open : row.read);
        EXPECT_EQ(object, nullptr);
    }
}

TEST_F(ComStandIn, UnknownClassIsNotRegistered) {
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(CoreAudio::kIidMMDevice, nullptr, CLSCTX_ALL, CoreAudio::kIidUnknown, &object),
              REGDB_E_CLASSNOTREG);
    EXPECT_EQ(object, nullptr);
}

// A hidden endpoint reads as disabled; its properties and default come from the snapshot.
TEST_F(ComStandIn, ObjectsReadTheSnapshot) {
    Ref<IMMDeviceEnumerator> enumerator;
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                               CoreAudio::kIidMMDeviceEnumerator, enumerator.Put()),
              S_OK);
    EXPECT_EQ(OleRun(enumerator.p), S_OK);
    Ref<IMMDevice> device;
    ASSERT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device.p), S_OK);
    DWORD state = 0;
    EXPECT_EQ(device->GetState(&state), S_OK);
    EXPECT_EQ(state, DEVICE_STATE_DISABLED);
    Ref<IPropertyStore> store;
    ASSERT_EQ(device->OpenPropertyStore(STGM_READ, &store.p), S_OK);
    PROPVARIANT value{};
    ASSERT_EQ(store->GetValue(CoreAudio::kPkeyFriendlyName, &value), S_OK);
    ASSERT_EQ(value.vt, VT_LPWSTR);
    EXPECT_STREQ(value.pwszVal, L"Speakers");
    PropVariantClear(&value);
    ASSERT_EQ(store->GetValue(CoreAudio::kPkeyDeviceDesc, &value), S_OK);
    EXPECT_EQ(value.vt, VT_EMPTY);
    IMMDevice* none = nullptr;
    EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eCapture, eConsole, &none), kNotFound);
}

TEST_F(ComStandIn, PolicyCallsReachTheBackendAndReturnItsResult) {
    Ref<CoreAudio::IPolicyConfigVista> vista;
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidPolicyConfigVista, nullptr, CLSCTX_ALL,
                               CoreAudio::kIidPolicyConfigVista, vista.Put()),
              S_OK);
    Ref<CoreAudio::IPolicyConfig> config;
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidPolicyConfig, nullptr, CLSCTX_ALL, CoreAudio::kIidPolicyConfig,
                               config.Put()),
              S_OK);
    EXPECT_EQ(vista->SetDefaultEndpoint(L"a", eCommunications), S_OK);
    EXPECT_EQ(config->SetEndpointVisibility(L"b", 7), S_OK);
    current->changeResult = kNotFound;
    EXPECT_EQ(config->SetEndpointVisibility(L"c", 0), kNotFound);
    // Arguments a backend could not take are refused before it sees them.
    EXPECT_EQ(vista->SetDefaultEndpoint(nullptr, eConsole), E_POINTER);
    EXPECT_EQ(vista->SetDefaultEndpoint(L"d", static_cast<ERole>(3)), E_INVALIDARG);
    EXPECT_EQ(current->changes, (std::vector<std::wstring>{L"default a 2", L"visible b 1", L"visible c 0"}));
}

// The endpoint volume reads the snapshot, and after a change reads the
// system again: a backend may round what it was given.
TEST_F(ComStandIn, EndpointVolumeReachesTheBackendAndReadsBack) {
    current->snapshot.endpoints[0].level = 0.25f;
    current->snapshot.endpoints[0].flow = eCapture;
    Ref<IMMDeviceEnumerator> enumerator;
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                               CoreAudio::kIidMMDeviceEnumerator, enumerator.Put()),
              S_OK);
    IMMDevice* missing = nullptr;
    EXPECT_EQ(enumerator->GetDevice(L"Hidden", &missing), kNotFound);
    Ref<IMMDevice> device;
    ASSERT_EQ(enumerator->GetDevice(L"hidden", &device.p), S_OK);
    void* other = nullptr;
    EXPECT_EQ(device->Activate(CoreAudio::kIidMMEndpoint, CLSCTX_ALL, nullptr, &other), E_NOINTERFACE);
    Ref<CoreAudio::IAudioEndpointVolume> volume;
    ASSERT_EQ(device->Activate(CoreAudio::kIidAudioEndpointVolume, CLSCTX_ALL, nullptr, volume.Put()), S_OK);
    float level = 0;
    BOOL muted = 1;
    EXPECT_EQ(volume->GetMasterVolumeLevelScalar(&level), S_OK);
    EXPECT_EQ(volume->GetMute(&muted), S_OK);
    EXPECT_EQ(level, 0.25f);
    EXPECT_EQ(muted, 0);

    current->snapshot.endpoints[0].level = 0.5f;  // what the backend made of 0.51
    current->snapshot.endpoints[0].muted = true;
    EXPECT_EQ(volume->SetMasterVolumeLevelScalar(0.51f, nullptr), S_OK);
    EXPECT_EQ(volume->SetMute(1, nullptr), S_OK);
    EXPECT_EQ(volume->GetMasterVolumeLevelScalar(&level), S_OK);
    EXPECT_EQ(volume->GetMute(&muted), S_OK);
    EXPECT_EQ(level, 0.5f);
    EXPECT_EQ(muted, 1);

    // Out of range is refused before the backend sees it; its failure comes back as it is.
    EXPECT_EQ(volume->SetMasterVolumeLevelScalar(1.01f, nullptr), E_INVALIDARG);
    current->changeResult = static_cast<HRESULT>(0x80070005u);
    EXPECT_EQ(volume->SetMute(0, nullptr), static_cast<HRESULT>(0x80070005u));
    EXPECT_EQ(volume->GetMute(&muted), S_OK);
    EXPECT_EQ(muted, 1);
    EXPECT_EQ(current->changes, (std::vector<std::wstring>{L"level hidden 1 51", L"mute hidden 1 1",
                                                           L"mute hidden 1 0"}));
}

// The hook sees each call described, and its answer replaces the call.
TEST_F(ComStandIn, HookDecidesBeforeTheCall) {
    struct FailingDefaults final : FaultHook {
        mutable std::vector<std::string> seen;
        std::optional<InjectedFault> Before(const CallSite& site) const override {
            seen.emplace_back(site.call);
            if (site.call == "IMMDeviceEnumerator::GetDefaultAudioEndpoint" && site.id != nullptr &&
                *site.id == L"hidden")
                return InjectedFault{E_OUTOFMEMORY, false};
            if (site.call == "IPolicyConfigVista::SetDefaultEndpoint") return InjectedFault{E_FAIL, false};
            return std::nullopt;
        }
    } hook;
    current->hook = &hook;
    Ref<IMMDeviceEnumerator> enumerator;
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                               CoreAudio::kIidMMDeviceEnumerator, enumerator.Put()),
              S_OK);
    IMMDevice* device = nullptr;
    EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device), E_OUTOFMEMORY);
    EXPECT_EQ(device, nullptr);
    Ref<CoreAudio::IPolicyConfigVista> vista;
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidPolicyConfigVista, nullptr, CLSCTX_ALL,
                               CoreAudio::kIidPolicyConfigVista, vista.Put()),
              S_OK);
    EXPECT_EQ(vista->SetDefaultEndpoint(L"a", eConsole), E_FAIL);
    EXPECT_TRUE(current->changes.empty());
    EXPECT_EQ(hook.seen, (std::vector<std::string>{"CoCreateInstance(MMDeviceEnumerator)",
                                                   "IMMDeviceEnumerator::GetDefaultAudioEndpoint",
                                                   "CoCreateInstance(CPolicyConfigVista)",
                                                   "IPolicyConfigVista::SetDefaultEndpoint"}));
    current->hook = nullptr;
}

}  // namespace
}  // namespace platform
