// What the tests of the COM stand-in share: a backend of their own, which
// OpenAudioSystem hands out, the fixture that sets it up, and COM parties
// whose references the tests can count.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core_audio/identifiers.h"
#include "platform/audio_system.h"
#include "platform/fault_hook.h"

namespace platform::com_test {

// An endpoint of `flow` in `state`, otherwise as a backend reads one by default.
inline Endpoint EndpointOf(std::wstring id, EDataFlow flow = eRender, DWORD state = DEVICE_STATE_ACTIVE) {
    Endpoint endpoint;
    endpoint.id = std::move(id);
    endpoint.flow = flow;
    endpoint.state = state;
    return endpoint;
}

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
    HRESULT readResult = S_OK;
    HRESULT changeResult = S_OK;
    HRESULT subscribeResult = S_OK;
    Snapshot snapshot;
    std::vector<std::wstring> changes;
    int reads = 0;
    int subscribes = 0;
    int liveSubscriptions = 0;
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
    void SetHook(const FaultHook* hook) { InjectFaults(hook); }
};

// What the next OpenAudioSystem answers: `openResult` when it failed, else `current`.
extern HRESULT openResult;
extern std::shared_ptr<TestSystem> current;

// Releases what it holds as it goes.
template <class I>
struct Ref {
    I* p = nullptr;
    ~Ref() {
        if (p != nullptr) p->Release();
    }
    I* operator->() const { return p; }
    void** Put() { return reinterpret_cast<void**>(&p); }
};

// A COM party of the test's own. Release never deletes: the count of
// references shows what the stand-in still holds.
template <class I>
struct Counted : I {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
    ULONG references = 1;
};

// A fresh backend for each test, holding one hidden endpoint, the render
// console default, named Speakers.
class ComStandIn : public ::testing::Test {
protected:
    void SetUp() override {
        openResult = S_OK;
        current = std::make_shared<TestSystem>();
        Endpoint hidden = EndpointOf(L"hidden");
        hidden.visible = false;
        hidden.properties.SetText(CoreAudio::kPkeyFriendlyName, L"Speakers");
        current->snapshot.endpoints = {hidden};
        current->snapshot.defaults[eRender][eConsole] = 0;
    }
    void TearDown() override { current.reset(); }
};

}  // namespace platform::com_test
