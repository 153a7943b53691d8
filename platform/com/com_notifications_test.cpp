// The change subscription of the COM stand-in: the endpoint notification
// clients and the volume callbacks share one subscription of the backend,
// and each is told what changed for it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "com_test_support.h"
#include "core_audio/endpoint_volume.h"
#include "core_audio/identifiers.h"
#include "shared_subscription.h"

namespace platform::com_test {
namespace {

// Test parties of the change subscription.
struct TestClient final : Counted<IMMNotificationClient> {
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

struct TestCallback final : Counted<CoreAudio::IAudioEndpointVolumeCallback> {
    std::vector<long> levels;  // in hundredths
    std::function<void()> onNotify;
    HRESULT STDMETHODCALLTYPE OnNotify(CoreAudio::AudioVolumeNotificationData* data) override {
        levels.push_back(std::lround(data->masterVolume * 100));
        if (onNotify) onNotify();
        return S_OK;
    }
};

class ChangeSubscription : public ComStandIn {
protected:
    void SetUp() override {
        ComStandIn::SetUp();
        current->snapshot.endpoints = {EndpointOf(L"a"), EndpointOf(L"b")};
        current->snapshot.defaults[eRender].fill(0);
        ASSERT_EQ(CoCreateInstance(CoreAudio::kClsidMMDeviceEnumerator, nullptr, CLSCTX_ALL,
                                   CoreAudio::kIidMMDeviceEnumerator, enumerator.Put()),
                  S_OK);
    }

    // A volume object of its own for endpoint `id`.
    CoreAudio::IAudioEndpointVolume* Volume(const wchar_t* id) {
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
    Ref<CoreAudio::IAudioEndpointVolume> volumes[] = {{Volume(L"a")}, {Volume(L"a")}, {Volume(L"b")}};
    TestCallback callbacks[3];
    const int readsBefore = current->reads;
    for (int i = 0; i < 3; ++i) ASSERT_EQ(volumes[i]->RegisterControlChangeNotify(&callbacks[i]), S_OK);
    EXPECT_EQ(current->subscribes, 1);
    EXPECT_EQ(current->liveSubscriptions, 1);
    EXPECT_EQ(current->reads, readsBefore);  // the baseline held is shared

    current->snapshot.endpoints[0].level = 0.5f;
    current->snapshot.defaults[eRender] = {1, 0, 0};
    current->listener->Changed();
    EXPECT_EQ(current->reads, readsBefore + 1);
    EXPECT_EQ(callbacks[0].levels, std::vector<long>{50});
    EXPECT_EQ(callbacks[1].levels, std::vector<long>{50});
    EXPECT_TRUE(callbacks[2].levels.empty());
    EXPECT_EQ(client.told, std::vector<std::wstring>{L"default b"});

    for (int i = 0; i < 3; ++i) EXPECT_EQ(volumes[i]->UnregisterControlChangeNotify(&callbacks[i]), S_OK);
    EXPECT_EQ(volumes[0]->UnregisterControlChangeNotify(&callbacks[0]), kNotFound);
    EXPECT_EQ(current->liveSubscriptions, 1);
    EXPECT_EQ(enumerator->UnregisterEndpointNotificationCallback(&client), S_OK);
    EXPECT_EQ(current->liveSubscriptions, 0);
    for (const auto& callback : callbacks) EXPECT_EQ(callback.references, 1u);
    EXPECT_EQ(client.references, 1u);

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

    Snapshot after = current->snapshot;
    after.endpoints[1].level = 0.25f;
    after.endpoints.erase(after.endpoints.begin());
    after.defaults[eRender].fill(0);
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
    Endpoint passing = current->snapshot.endpoints[0];
    passing.id = L"passing";
    passing.properties.SetText(CoreAudio::kPkeyFriendlyName, L"Passing");
    Endpoint stays = current->snapshot.endpoints[0];
    stays.id = L"stays";
    Snapshot after = current->snapshot;
    const Endpoint gone = after.endpoints[1];
    after.endpoints[1] = stays;
    current->listener->ChangedTo(std::move(after), {passing, stays, gone});
    EXPECT_EQ(client.told,
              (std::vector<std::wstring>{L"added passing", L"added stays", L"removed b", L"removed passing"}));

    Ref<IMMDevice> device;
    ASSERT_EQ(enumerator->GetDevice(L"passing", &device.p), S_OK);
    DWORD state = 0;
    EXPECT_EQ(device->GetState(&state), S_OK);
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
    TestClient client;
    ASSERT_EQ(enumerator->RegisterEndpointNotificationCallback(&client), S_OK);
    Snapshot after = current->snapshot;
    after.endpoints[0].level = 0.5f;
    after.endpoints[1].level = 0.25f;
    current->listener->ChangedTo(Snapshot(after), {});

    Ref<CoreAudio::IAudioEndpointVolume> volumes[] = {{Volume(L"a")}, {Volume(L"a")}};
    TestCallback first;
    TestCallback second;
    ASSERT_EQ(volumes[0]->RegisterControlChangeNotify(&first), S_OK);
    ASSERT_EQ(volumes[1]->RegisterControlChangeNotify(&second), S_OK);
    EXPECT_EQ(first.levels, std::vector<long>{50});
    EXPECT_TRUE(second.levels.empty());

    // An endpoint that goes takes what it was not told with it.
    after.endpoints.erase(after.endpoints.begin() + 1);
    current->listener->ChangedTo(Snapshot(after), {});
    after.endpoints.push_back(current->snapshot.endpoints[1]);
    current->listener->ChangedTo(Snapshot(after), {});
    Ref<CoreAudio::IAudioEndpointVolume> back{Volume(L"b")};
    TestCallback third;
    ASSERT_EQ(back->RegisterControlChangeNotify(&third), S_OK);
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
    const auto gone = [&](std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) {
            Snapshot with = current->snapshot;
            with.endpoints.push_back(kept);
            with.endpoints.back().id = L"short" + std::to_wstring(i);
            current->listener->ChangedTo(std::move(with), {});
            current->listener->ChangedTo(Snapshot(current->snapshot), {});
        }
    };
    const auto stateOf = [&](const wchar_t* id) -> std::optional<DWORD> {
        Ref<IMMDevice> device;
        if (enumerator->GetDevice(id, &device.p) != S_OK) return std::nullopt;
        DWORD state = 0;
        EXPECT_EQ(device->GetState(&state), S_OK);
        return state;
    };
    gone(SharedSubscription::kDepartedKept + 1);
    EXPECT_EQ(stateOf(L"short0"), std::nullopt);
    EXPECT_EQ(stateOf(L"short1"), DWORD{DEVICE_STATE_NOTPRESENT});
    EXPECT_EQ(stateOf(L"short1024"), DWORD{DEVICE_STATE_NOTPRESENT});
    EXPECT_EQ(enumerator->UnregisterEndpointNotificationCallback(&client), S_OK);
    EXPECT_EQ(stateOf(L"short1024"), std::nullopt);
}

// A registration that fails leaves no subscription and no reference behind.
TEST_F(ChangeSubscription, FailedRegistrationLeavesNothing) {
    struct Row {
        const char* label;
        HRESULT subscribe;
        HRESULT read;
    };
    for (const Row row : {Row{"subscribe", E_NOTIMPL, S_OK}, Row{"baseline", S_OK, E_FAIL}}) {
        SCOPED_TRACE(row.label);
        current->subscribeResult = row.subscribe;
        current->readResult = row.read;
        TestClient client;
        EXPECT_EQ(enumerator->RegisterEndpointNotificationCallback(&client), FAILED(row.subscribe) ? row.subscribe : row.read);
        EXPECT_EQ(current->liveSubscriptions, 0);
        EXPECT_EQ(client.references, 1u);
        EXPECT_EQ(enumerator->UnregisterEndpointNotificationCallback(&client), kNotFound);
    }
}

}  // namespace
}  // namespace platform::com_test
