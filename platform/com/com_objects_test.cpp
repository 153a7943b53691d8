// The COM stand-in over a backend of the test's own: what the backend
// answers reaches the caller unchanged, and what the stand-in adds (the class
// table, argument checks, the fault hook) is the same for every backend.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core_audio/endpoint_volume.h"
#include "core_audio/identifiers.h"
#include "core_audio/policy_config.h"
#include "platform/audio_system.h"
#include "platform/fault_hook.h"
#include "shared_subscription.h"

namespace platform {
namespace {

// Counts the subscriptions alive.
struct CountedSubscription final : Subscription {
    explicit CountedSubscription(int& live) : live(live) { ++live; }
    ~CountedSubscription() override { --live; }
    int& live;
};

// The smallest backend: a snapshot in memory, a record of the changes, and
// a count of the reads and subscriptions; the test plays the backend's
// thread through `listener`.
struct TestSystem final : AudioSystem {
    // Each result field lets a test make one kind of backend call fail. A failed read leaves `out`
    // untouched, because the snapshot is copied only on success.
    HRESULT readResult = S_OK;
    HRESULT changeResult = S_OK;
    HRESULT subscribeResult = S_OK;
    // The state this backend reports on every read. Tests edit it and then call `listener`, acting
    // as the backend's thread announcing a change.
    Snapshot snapshot;
    // Each change call appends one line of text, even when `changeResult` is a failure, so a test
    // can tell which calls reached the backend and in what order. For example,
    // SetDefaultEndpoint(L"a", eCommunications) records "default a 2".
    std::vector<std::wstring> changes;
    const FaultHook* hook = nullptr;
    // `reads` and `subscribes` count attempts: each is incremented before its result is checked,
    // so failed calls are counted too.
    int reads = 0;
    int subscribes = 0;
    int liveSubscriptions = 0;
    // Set by the latest successful `Subscribe` and never cleared. Tests call it only while a
    // subscription is alive.
    ChangeListener* listener = nullptr;

    HRESULT ReadEndpoints(EDataFlow, Snapshot& out) override {
        ++reads;
        if (SUCCEEDED(readResult)) out = snapshot;
        return readResult;
    }
    HRESULT Subscribe(ChangeListener& to, std::unique_ptr<Subscription>& subscription) override {
        ++subscribes;
        if (FAILED(subscribeResult)) return subscribeResult;
        listener = &to;
        subscription = std::make_unique<CountedSubscription>(liveSubscriptions);
        return S_OK;
    }
    // Every change method records the call and then returns `changeResult` unchanged. Tests use
    // this to check that a backend failure reaches the caller as it is.
    HRESULT SetDefaultEndpoint(std::wstring_view id, ERole role) override {
        changes.push_back(L"default " + std::wstring(id) + L" " + std::to_wstring(role));
        return changeResult;
    }
    HRESULT SetEndpointVisibility(std::wstring_view id, bool visible) override {
        changes.push_back(L"visible " + std::wstring(id) + (visible ? L" 1" : L" 0"));
        return changeResult;
    }
    // The level is recorded in rounded hundredths so float noise stays out of the text. 0.51f on a
    // capture endpoint becomes "level hidden 1 51".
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

// File-scope state read by `OpenAudioSystem`. `SetUp` resets both before each test, so no test
// sees another's backend or open failure.
HRESULT openResult = S_OK;
std::shared_ptr<TestSystem> current;

}  // namespace

HRESULT OpenAudioSystem(std::shared_ptr<AudioSystem>& system) {
    if (FAILED(openResult)) return openResult;
    system = current;
    return S_OK;
}

namespace {

// Owns the one reference an out-parameter handed over and releases it on destruction. `Put` gives
// the void** form that CoCreateInstance and Activate take.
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
    // The base fixture has one endpoint, "hidden", with a friendly name and nothing else. It is
    // the render/console default.
    void SetUp() override {
        openResult = S_OK;
        current = std::make_shared<TestSystem>();
        Endpoint hidden;
        hidden.id = L"hidden";
        hidden.visible = false;
        hidden.properties.push_back({CoreAudio::kPkeyFriendlyName, PropertyValue::Text(L"Speakers")});
        current->snapshot.endpoints = {hidden};
        // `defaults` is indexed by flow, then role, and holds an index into `endpoints`. The
        // capture entries keep the values Snapshot starts with, and `ObjectsReadTheSnapshot`
        // expects those to read as no default.
        current->snapshot.defaults[eRender][eConsole] = 0;
    }
    // Objects a test still holds keep their own share of the backend, so resetting `current` only
    // drops the fixture's share.
    void TearDown() override { current.reset(); }
};

// A backend that cannot be opened fails the creation; one that cannot be
// read fails the call that reads, and nothing is read before a call asks.
TEST_F(ComStandIn, FailuresOfTheBackendFailWhatNeedsIt) {
    openResult = E_FAIL;
    void* object = reinterpret_cast<void*>(1);
    EXPECT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                               CoreAudio::kIidMMDeviceEnumerator, &object),
              E_FAIL);
    EXPECT_EQ(object, nullptr);

    openResult = S_OK;
    const HRESULT denied = static_cast<HRESULT>(0x80070005u);
    current->readResult = denied;
    Ref<IMMDeviceEnumerator> enumerator;
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                               CoreAudio::kIidMMDeviceEnumerator, enumerator.Put()),
              S_OK);
    // Creating the enumerator reads nothing. The first read happens in the first call that needs
    // the endpoints.
    EXPECT_EQ(current->reads, 0);
    IMMDeviceCollection* collection = reinterpret_cast<IMMDeviceCollection*>(1);
    // Each read failure is returned as the backend gave it, and the out-parameter is nulled.
    EXPECT_EQ(enumerator->EnumAudioEndpoints(eAll, DEVICE_STATEMASK_ALL, &collection), denied);
    EXPECT_EQ(collection, nullptr);
    IMMDevice* device = nullptr;
    EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device), denied);
    EXPECT_EQ(enumerator->GetDevice(L"hidden", &device), denied);
    EXPECT_EQ(device, nullptr);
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
    // OleRun succeeds on the enumerator.
    EXPECT_EQ(OleRun(enumerator.p), S_OK);
    Ref<IMMDevice> device;
    ASSERT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, &device.p), S_OK);
    DWORD state = 0;
    EXPECT_EQ(device->GetState(&state), S_OK);
    // An endpoint whose `visible` is false reports DEVICE_STATE_DISABLED.
    EXPECT_EQ(state, DEVICE_STATE_DISABLED);
    Ref<IPropertyStore> store;
    ASSERT_EQ(device->OpenPropertyStore(STGM_READ, &store.p), S_OK);
    PROPVARIANT value{};
    ASSERT_EQ(store->GetValue(CoreAudio::kPkeyFriendlyName, &value), S_OK);
    ASSERT_EQ(value.vt, VT_LPWSTR);
    EXPECT_STREQ(value.pwszVal, L"Speakers");
    PropVariantClear(&value);
    // A key the endpoint does not carry still succeeds, with an empty value rather than an error.
    ASSERT_EQ(store->GetValue(CoreAudio::kPkeyDeviceDesc, &value), S_OK);
    EXPECT_EQ(value.vt, VT_EMPTY);
    IMMDevice* none = nullptr;
    // No capture default is set in the fixture, so the lookup returns kNotFound.
    EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eCapture, eConsole, &none), kNotFound);
}

// The argument checks of the enumeration objects, written once here for every
// backend: each refused call leaves its out-parameter null.
TEST_F(ComStandIn, EnumerationRefusesBadArguments) {
    Ref<IMMDeviceEnumerator> enumerator;
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                               CoreAudio::kIidMMDeviceEnumerator, enumerator.Put()),
              S_OK);
    Ref<IMMDeviceCollection> collection;
    ASSERT_EQ(enumerator->EnumAudioEndpoints(eAll, DEVICE_STATEMASK_ALL, &collection.p), S_OK);
    Ref<IMMDevice> device;
    ASSERT_EQ(collection->Item(0, &device.p), S_OK);

    // A table of calls that must be refused. Each call gets a sentinel out-pointer, and every row
    // checks both the returned code and that the pointer was nulled.
    struct Row {
        const char* label;
        HRESULT expected;
        std::function<HRESULT(void** out)> call;
    };
    const Row rows[] = {
        {"enum_flow_out_of_range", E_INVALIDARG,
         [&](void** out) {
             return enumerator->EnumAudioEndpoints(EDataFlow_enum_count, DEVICE_STATEMASK_ALL,
                                                   reinterpret_cast<IMMDeviceCollection**>(out));
         }},
        {"enum_unknown_state_bit", E_INVALIDARG,
         [&](void** out) {
             // DEVICE_STATEMASK_ALL covers the four defined state bits, so 0x10 lies outside it.
             return enumerator->EnumAudioEndpoints(eAll, 0x10, reinterpret_cast<IMMDeviceCollection**>(out));
         }},
        {"default_of_all_flows", E_INVALIDARG,
         [&](void** out) {
             // eAll is accepted when enumerating but is no single flow a default could belong to.
             return enumerator->GetDefaultAudioEndpoint(eAll, eConsole, reinterpret_cast<IMMDevice**>(out));
         }},
        {"default_flow_out_of_range", E_INVALIDARG,
         [&](void** out) {
             return enumerator->GetDefaultAudioEndpoint(EDataFlow_enum_count, eConsole,
                                                        reinterpret_cast<IMMDevice**>(out));
         }},
        {"default_role_out_of_range", E_INVALIDARG,
         [&](void** out) {
             return enumerator->GetDefaultAudioEndpoint(eRender, ERole_enum_count, reinterpret_cast<IMMDevice**>(out));
         }},
        {"item_past_the_end", E_INVALIDARG,
         [&](void** out) { return collection->Item(1, reinterpret_cast<IMMDevice**>(out)); }},
        {"store_opened_for_writing", E_INVALIDARG,
         [&](void** out) { return device->OpenPropertyStore(STGM_READ + 1, reinterpret_cast<IPropertyStore**>(out)); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(row.call(&out), row.expected);
        EXPECT_EQ(out, nullptr);
    }
    // A null out-parameter gives E_POINTER, which is distinct from the E_INVALIDARG of the rows
    // above.
    EXPECT_EQ(enumerator->EnumAudioEndpoints(eAll, DEVICE_STATEMASK_ALL, nullptr), E_POINTER);
    EXPECT_EQ(enumerator->GetDefaultAudioEndpoint(eRender, eConsole, nullptr), E_POINTER);
    EXPECT_EQ(collection->Item(0, nullptr), E_POINTER);
}

// Both policy classes are created on their own, and the recorded `changes` show which calls
// reached the backend.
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
    // Any non-zero visibility reaches the backend as true: 7 is recorded as "visible b 1".
    EXPECT_EQ(config->SetEndpointVisibility(L"b", 7), S_OK);
    // From here on the backend fails its changes. The call is still recorded, and its code comes
    // back unchanged.
    current->changeResult = kNotFound;
    EXPECT_EQ(config->SetEndpointVisibility(L"c", 0), kNotFound);
    // Arguments a backend could not take are refused before it sees them.
    EXPECT_EQ(vista->SetDefaultEndpoint(nullptr, eConsole), E_POINTER);
    // Role 3 equals ERole_enum_count. Neither refused call appears in `changes`.
    EXPECT_EQ(vista->SetDefaultEndpoint(L"d", static_cast<ERole>(3)), E_INVALIDARG);
    EXPECT_EQ(current->changes, (std::vector<std::wstring>{L"default a 2", L"visible b 1", L"visible c 0"}));
}

// The endpoint volume reads its endpoint anew for each value asked: a
// backend may round what it was given, and others may change it.
TEST_F(ComStandIn, EndpointVolumeReachesTheBackendAndReadsBack) {
    // The endpoint is made a capture endpoint (flow 1) at a quarter level.
    current->snapshot.endpoints[0].level = 0.25f;
    current->snapshot.endpoints[0].flow = eCapture;
    Ref<IMMDeviceEnumerator> enumerator;
    ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                               CoreAudio::kIidMMDeviceEnumerator, enumerator.Put()),
              S_OK);
    IMMDevice* missing = nullptr;
    // IDs are matched exactly, so a different letter case finds nothing.
    EXPECT_EQ(enumerator->GetDevice(L"Hidden", &missing), kNotFound);
    Ref<IMMDevice> device;
    ASSERT_EQ(enumerator->GetDevice(L"hidden", &device.p), S_OK);
    void* other = nullptr;
    // Activate answers only the endpoint volume interface here. Any other identifier gives
    // E_NOINTERFACE.
    EXPECT_EQ(device->Activate(CoreAudio::kIidMMEndpoint, CLSCTX_ALL, nullptr, &other), E_NOINTERFACE);
    Ref<CoreAudio::IAudioEndpointVolume> volume;
    ASSERT_EQ(device->Activate(CoreAudio::kIidAudioEndpointVolume, CLSCTX_ALL, nullptr, volume.Put()), S_OK);
    float level = 0;
    BOOL muted = 1;
    EXPECT_EQ(volume->GetMasterVolumeLevelScalar(&level), S_OK);
    EXPECT_EQ(volume->GetMute(&muted), S_OK);
    EXPECT_EQ(level, 0.25f);
    EXPECT_EQ(muted, 0);

    // The snapshot is edited before the set calls. The reads below then return what the backend
    // holds, 0.5, rather than the 0.51 passed in.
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
    // The failing mute leaves the snapshot as it was, so GetMute still reads 1 afterwards.
    current->changeResult = static_cast<HRESULT>(0x80070005u);
    EXPECT_EQ(volume->SetMute(0, nullptr), static_cast<HRESULT>(0x80070005u));
    EXPECT_EQ(volume->GetMute(&muted), S_OK);
    EXPECT_EQ(muted, 1);
    EXPECT_EQ(current->changes, (std::vector<std::wstring>{L"level hidden 1 51", L"mute hidden 1 1",
                                                           L"mute hidden 1 0"}));
}

// The hook sees each call described, and its answer replaces the call.
TEST_F(ComStandIn, HookDecidesBeforeTheCall) {
    // Records the name of each described call. `seen` is mutable because `Before` is const.
    struct FailingDefaults final : FaultHook {
        mutable std::vector<std::string> seen;
        std::optional<InjectedFault> Before(const CallSite& site) const override {
            seen.emplace_back(site.call);
            // Matches only when the site carries the ID "hidden". This shows the default is
            // resolved to its endpoint before the hook is asked, and the hook's fault then
            // replaces the call.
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
    // The injected E_FAIL stood in for SetDefaultEndpoint, so the backend never recorded it.
    EXPECT_TRUE(current->changes.empty());
    // The hook is asked once per described call, and only for these four. The two creations are
    // described by class name.
    EXPECT_EQ(hook.seen, (std::vector<std::string>{"CoCreateInstance(MMDeviceEnumerator)",
                                                   "IMMDeviceEnumerator::GetDefaultAudioEndpoint",
                                                   "CoCreateInstance(CPolicyConfigVista)",
                                                   "IPolicyConfigVista::SetDefaultEndpoint"}));
    // Clears the pointer before `hook` goes out of scope, because `current` lives on until
    // TearDown.
    current->hook = nullptr;
}

// Test parties of the change subscription. They are not deleted by
// Release: the count of references shows what the stand-in still holds.
template <class I>
struct Unknown : I {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    ULONG references = 1;
};

// Records each notification as text, with "none" standing in for a null ID. Property changes are
// accepted but not recorded.
struct TestClient final : Unknown<IMMNotificationClient> {
    std::vector<std::wstring> told;
    HRESULT STDMETHODCALLTYPE OnDeviceStateChanged(LPCWSTR id, DWORD) override { return Record(L"state ", id); }
    HRESULT STDMETHODCALLTYPE OnDeviceAdded(LPCWSTR id) override { return Record(L"added ", id); }
    HRESULT STDMETHODCALLTYPE OnDeviceRemoved(LPCWSTR id) override { return Record(L"removed ", id); }
    HRESULT STDMETHODCALLTYPE OnDefaultDeviceChanged(EDataFlow, ERole, LPCWSTR id) override {
        return Record(L"default ", id);
    }
    HRESULT STDMETHODCALLTYPE OnPropertyValueChanged(LPCWSTR, const PROPERTYKEY) override { return S_OK; }
    HRESULT Record(const wchar_t* what, LPCWSTR id) {
        told.push_back(what + std::wstring(id != nullptr ? id : L"none"));
        return S_OK;
    }
};

struct TestCallback final : Unknown<CoreAudio::IAudioEndpointVolumeCallback> {
    // Each level is stored as the notified master volume times 100, rounded, so 0.5 is stored as
    // 50.
    std::vector<long> levels;  // in hundredths
    // Runs inside OnNotify. This lets a test act from within a callback, for example by
    // unregistering a party.
    std::function<void()> onNotify;
    HRESULT STDMETHODCALLTYPE OnNotify(CoreAudio::AudioVolumeNotificationData* data) override {
        levels.push_back(std::lround(data->masterVolume * 100));
        if (onNotify) onNotify();
        return S_OK;
    }
};

class ChangeSubscription : public ComStandIn {
protected:
    // Two visible endpoints, "a" and "b", which share every field but the ID. Every render role's
    // default is "a", at index 0.
    void SetUp() override {
        ComStandIn::SetUp();
        Endpoint a;
        a.id = L"a";
        Endpoint b = a;
        b.id = L"b";
        current->snapshot.endpoints = {a, b};
        current->snapshot.defaults[eRender].fill(0);
        ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                                   CoreAudio::kIidMMDeviceEnumerator, enumerator.Put()),
                  S_OK);
    }

    // A volume object of its own for endpoint `id`.
    CoreAudio::IAudioEndpointVolume* Volume(const wchar_t* id) {
        // The device is released on return. The volume reference goes to the caller, which must
        // release it.
        Ref<IMMDevice> device;
        EXPECT_EQ(enumerator->GetDevice(id, &device.p), S_OK);
        CoreAudio::IAudioEndpointVolume* volume = nullptr;
        EXPECT_EQ(device->Activate(CoreAudio::kIidAudioEndpointVolume, CLSCTX_ALL, nullptr,
                                   reinterpret_cast<void**>(&volume)),
                  S_OK);
        return volume;
    }

    Ref<IMMDeviceEnumerator> enumerator;
};

// One client and three volume callbacks share one subscription and one read
// per change; each callback hears its own endpoint only, once.
TEST_F(ChangeSubscription, EveryPartySharesOneSubscription) {
    TestClient client;
    ASSERT_EQ(enumerator->RegisterEndpointNotificationCallback(&client), S_OK);
    // Two volume objects on "a" and one on "b". Each holds a reference taken over from `Volume`.
    Ref<CoreAudio::IAudioEndpointVolume> volumes[] = {{Volume(L"a")}, {Volume(L"a")}, {Volume(L"b")}};
    TestCallback callbacks[3];
    const int readsBefore = current->reads;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(volumes[i]->RegisterControlChangeNotify(&callbacks[i]), S_OK);
    // The client and all three callbacks use a single backend subscription.
    EXPECT_EQ(current->subscribes, 1);
    EXPECT_EQ(current->liveSubscriptions, 1);
    // Registering the callbacks reads nothing more, because they use the baseline the client's
    // registration read.
    EXPECT_EQ(current->reads, readsBefore);  // the baseline held is shared

    current->snapshot.endpoints[0].level = 0.5f;
    // Only the console role moves to "b" (index 1), so the client is told a single default change.
    current->snapshot.defaults[eRender] = {1, 0, 0};
    current->listener->Changed();
    EXPECT_EQ(current->reads, readsBefore + 1);
    // Both callbacks on "a" hear 0.5 once. The callback on "b" hears nothing, because b's level
    // did not change.
    EXPECT_EQ(callbacks[0].levels, std::vector<long>{50});
    EXPECT_EQ(callbacks[1].levels, std::vector<long>{50});
    EXPECT_TRUE(callbacks[2].levels.empty());
    EXPECT_EQ(client.told, std::vector<std::wstring>{L"default b"});

    // The subscription outlives the callbacks while the client stays registered. It ends only when
    // the client unregisters.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(volumes[i]->UnregisterControlChangeNotify(&callbacks[i]), S_OK);
    // A callback already unregistered is not found a second time.
    EXPECT_EQ(volumes[0]->UnregisterControlChangeNotify(&callbacks[0]), kNotFound);
    EXPECT_EQ(current->liveSubscriptions, 1);
    EXPECT_EQ(enumerator->UnregisterEndpointNotificationCallback(&client), S_OK);
    EXPECT_EQ(current->liveSubscriptions, 0);
    for (const auto& callback : callbacks) EXPECT_EQ(callback.references, 1u);
    EXPECT_EQ(client.references, 1u);

    // Registering after the subscription ended opens a new one, so `subscribes` rises to 2.
    ASSERT_EQ(enumerator->RegisterEndpointNotificationCallback(&client), S_OK);
    EXPECT_EQ(current->subscribes, 2);
    EXPECT_EQ(current->liveSubscriptions, 1);
    EXPECT_EQ(enumerator->UnregisterEndpointNotificationCallback(&client), S_OK);
    EXPECT_EQ(current->liveSubscriptions, 0);
}

// A backend that read the endpoints itself hands them over with the change:
// the parties are told from that, and nothing is read again.
TEST_F(ChangeSubscription, ChangeWithItsEndpointsIsToldWithoutARead) {
    TestClient client;
    ASSERT_EQ(enumerator->RegisterEndpointNotificationCallback(&client), S_OK);
    Ref<CoreAudio::IAudioEndpointVolume> volume{Volume(L"b")};
    TestCallback callback;
    ASSERT_EQ(volume->RegisterControlChangeNotify(&callback), S_OK);
    const int readsBefore = current->reads;

    // In `after`, b's level drops to 0.25, "a" is removed (which moves "b" to index 0), and every
    // render role points at "b". The client hears three default changes, one per role, before the
    // removal.
    Snapshot after = current->snapshot;
    after.endpoints[1].level = 0.25f;
    after.endpoints.erase(after.endpoints.begin());
    after.defaults[eRender].fill(0);
    // The empty list means the backend saw no endpoints in passing. The snapshot itself is taken
    // as the new state without a read.
    current->listener->ChangedTo(std::move(after), {});
    EXPECT_EQ(current->reads, readsBefore);
    EXPECT_EQ(callback.levels, std::vector<long>{25});
    EXPECT_EQ(client.told, (std::vector<std::wstring>{L"default b", L"default b", L"default b", L"removed a"}));

    EXPECT_EQ(volume->UnregisterControlChangeNotify(&callback), S_OK);
    EXPECT_EQ(enumerator->UnregisterEndpointNotificationCallback(&client), S_OK);
}

// An endpoint that came and went between two reads, which the backend heard
// of in passing, is told added and then removed, and is found by its last
// view; one that either read holds is the comparison's to tell, once.
TEST_F(ChangeSubscription, EndpointThatCameAndWentBetweenReadsIsToldAddedAndRemoved) {
    TestClient client;
    ASSERT_EQ(enumerator->RegisterEndpointNotificationCallback(&client), S_OK);
    // "passing" and "stays" are copies of "a" under new IDs, and "passing" also carries its own
    // friendly name.
    Endpoint passing = current->snapshot.endpoints[0];
    passing.id = L"passing";
    passing.properties.push_back({CoreAudio::kPkeyFriendlyName, PropertyValue::Text(L"Passing")});
    Endpoint stays = current->snapshot.endpoints[0];
    stays.id = L"stays";
    Snapshot after = current->snapshot;
    const Endpoint gone = after.endpoints[1];
    after.endpoints[1] = stays;
    // The second argument lists the endpoints the backend heard of in passing. "passing" is in
    // neither snapshot, so it is told added and then removed. "stays" and "b" each appear in only
    // one snapshot, so the comparison tells each of them once.
    current->listener->ChangedTo(std::move(after), {passing, stays, gone});
    EXPECT_EQ(client.told,
              (std::vector<std::wstring>{L"added passing", L"added stays", L"removed b", L"removed passing"}));

    Ref<IMMDevice> device;
    ASSERT_EQ(enumerator->GetDevice(L"passing", &device.p), S_OK);
    DWORD state = 0;
    EXPECT_EQ(device->GetState(&state), S_OK);
    // The endpoint that came and went is still found by ID, as not present and with the properties
    // of its last view.
    EXPECT_EQ(state, DWORD{DEVICE_STATE_NOTPRESENT});
    Ref<IPropertyStore> store;
    ASSERT_EQ(device->OpenPropertyStore(STGM_READ, &store.p), S_OK);
    PROPVARIANT name;
    ASSERT_EQ(store->GetValue(CoreAudio::kPkeyFriendlyName, &name), S_OK);
    EXPECT_STREQ(name.pwszVal, L"Passing");
    PropVariantClear(&name);
    EXPECT_EQ(enumerator->UnregisterEndpointNotificationCallback(&client), S_OK);
}

// A party may be unregistered from inside a callback: told nothing more from
// then on, even of the change being told, and the last one to go that way
// leaves nothing behind.
TEST_F(ChangeSubscription, PartyMayLeaveFromACallback) {
    Ref<CoreAudio::IAudioEndpointVolume> volume{Volume(L"a")};
    TestCallback first;
    TestCallback second;
    // On its first notification, `first` unregisters `second`. On its second, `second` is already
    // gone, so that call returns kNotFound, and `first` unregisters itself. Registered first,
    // `first` is told first, so `second` hears none of the three changes.
    first.onNotify = [&] {
        const HRESULT expected = first.levels.size() == 1 ? S_OK : kNotFound;
        EXPECT_EQ(volume->UnregisterControlChangeNotify(&second), expected);
        if (first.levels.size() == 2) {
            EXPECT_EQ(volume->UnregisterControlChangeNotify(&first), S_OK);
        }
    };
    ASSERT_EQ(volume->RegisterControlChangeNotify(&first), S_OK);
    ASSERT_EQ(volume->RegisterControlChangeNotify(&second), S_OK);
    for (const float level : {0.25f, 0.5f, 0.75f}) {
        current->snapshot.endpoints[0].level = level;
        current->listener->Changed();
    }
    // The third change reaches nobody, because both parties left during the second.
    EXPECT_EQ(first.levels, (std::vector<long>{25, 50}));
    EXPECT_TRUE(second.levels.empty());
    EXPECT_EQ(first.references, 1u);
    EXPECT_EQ(second.references, 1u);
    // The next registration starts afresh; the last to leave ends it all.
    ASSERT_EQ(volume->RegisterControlChangeNotify(&second), S_OK);
    EXPECT_EQ(current->subscribes, 2);
    EXPECT_EQ(volume->UnregisterControlChangeNotify(&second), S_OK);
    EXPECT_EQ(current->liveSubscriptions, 0);
}

// A level change made before its endpoint's callback registered, which no
// party heard, reaches the callback as it registers; one a party heard does
// not come again.
TEST_F(ChangeSubscription, ChangeNoPartyHeardIsToldToTheFirstCallback) {
    // Both levels change while only the client is registered, and the client has no way to hear a
    // level change.
    TestClient client;
    ASSERT_EQ(enumerator->RegisterEndpointNotificationCallback(&client), S_OK);
    Snapshot after = current->snapshot;
    after.endpoints[0].level = 0.5f;
    after.endpoints[1].level = 0.25f;
    current->listener->ChangedTo(Snapshot(after), {});

    Ref<CoreAudio::IAudioEndpointVolume> volumes[] = {{Volume(L"a")}, {Volume(L"a")}};
    TestCallback first;
    TestCallback second;
    // The first callback on "a" receives the unheard 0.5 as it registers. The second does not,
    // because the first has now heard it.
    ASSERT_EQ(volumes[0]->RegisterControlChangeNotify(&first), S_OK);
    ASSERT_EQ(volumes[1]->RegisterControlChangeNotify(&second), S_OK);
    EXPECT_EQ(first.levels, std::vector<long>{50});
    EXPECT_TRUE(second.levels.empty());

    // An endpoint that goes takes what it was not told with it.
    after.endpoints.erase(after.endpoints.begin() + 1);
    current->listener->ChangedTo(Snapshot(after), {});
    // "b" comes back as the backend's snapshot still holds it, at its original level, because
    // ChangedTo does not touch `current->snapshot`.
    after.endpoints.push_back(current->snapshot.endpoints[1]);
    current->listener->ChangedTo(Snapshot(after), {});
    Ref<CoreAudio::IAudioEndpointVolume> back{Volume(L"b")};
    TestCallback third;
    ASSERT_EQ(back->RegisterControlChangeNotify(&third), S_OK);
    // What "b" had not been told left with it, so its new callback hears nothing.
    EXPECT_TRUE(third.levels.empty());

    EXPECT_EQ(volumes[0]->UnregisterControlChangeNotify(&first), S_OK);
    EXPECT_EQ(volumes[1]->UnregisterControlChangeNotify(&second), S_OK);
    EXPECT_EQ(back->UnregisterControlChangeNotify(&third), S_OK);
    EXPECT_EQ(enumerator->UnregisterEndpointNotificationCallback(&client), S_OK);
}

// While the subscription runs, an endpoint the backend no longer has is
// still found by ID as the changes last showed it, not present; only the
// latest removals are kept, and none once the subscription ends.
TEST_F(ChangeSubscription, EndpointRemovedLatelyIsFoundByItsLastView) {
    TestClient client;
    ASSERT_EQ(enumerator->RegisterEndpointNotificationCallback(&client), S_OK);
    const Endpoint kept = current->snapshot.endpoints[0];
    // For each `i`, one change adds "short<i>" and the next drops it again, so each such endpoint
    // is recorded as removed in turn.
    const auto gone = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            Snapshot with = current->snapshot;
            with.endpoints.push_back(kept);
            with.endpoints.back().id = L"short" + std::to_wstring(i);
            current->listener->ChangedTo(std::move(with), {});
            current->listener->ChangedTo(Snapshot(current->snapshot), {});
        }
    };
    // Returns no value when GetDevice does not succeed.
    const auto stateOf = [&](const wchar_t* id) -> std::optional<DWORD> {
        Ref<IMMDevice> device;
        if (enumerator->GetDevice(id, &device.p) != S_OK) return std::nullopt;
        DWORD state = 0;
        EXPECT_EQ(device->GetState(&state), S_OK);
        return state;
    };
    gone(SharedSubscription::kDepartedKept + 1);
    // After kDepartedKept + 1 removals the oldest, "short0", is forgotten, while the later ones
    // are still found as not present.
    EXPECT_EQ(stateOf(L"short0"), std::nullopt);
    EXPECT_EQ(stateOf(L"short1"), DWORD{DEVICE_STATE_NOTPRESENT});
    EXPECT_EQ(stateOf(L"short1024"), DWORD{DEVICE_STATE_NOTPRESENT});
    EXPECT_EQ(enumerator->UnregisterEndpointNotificationCallback(&client), S_OK);
    // Ending the subscription forgets every kept removal.
    EXPECT_EQ(stateOf(L"short1024"), std::nullopt);
}

// A registration that fails leaves no subscription and no reference behind.
TEST_F(ChangeSubscription, FailedRegistrationLeavesNothing) {
    struct Row {
        const char* label;
        HRESULT subscribe;
        HRESULT read;
    };
    // In one row the subscription itself fails. In the other the subscription succeeds but the
    // baseline read fails, and the subscription already made must then be destroyed.
    for (const Row row : {Row{"subscribe", E_NOTIMPL, S_OK}, Row{"baseline", S_OK, E_FAIL}}) {
        SCOPED_TRACE(row.label);
        current->subscribeResult = row.subscribe;
        current->readResult = row.read;
        TestClient client;
        // The expected code is the subscribe failure if there is one, and otherwise the read
        // failure.
        EXPECT_EQ(enumerator->RegisterEndpointNotificationCallback(&client), FAILED(row.subscribe) ? row.subscribe : row.read);
        EXPECT_EQ(current->liveSubscriptions, 0);
        EXPECT_EQ(client.references, 1u);
        // The failed registration left the client unregistered, so unregistering it finds nothing.
        EXPECT_EQ(enumerator->UnregisterEndpointNotificationCallback(&client), kNotFound);
    }
}

}  // namespace
}  // namespace platform
