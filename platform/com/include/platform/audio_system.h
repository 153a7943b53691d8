// The narrow interface a backend implements, in the spirit of leveldb's Env:
// read the endpoints a request needs, set a default, set visibility, set an
// endpoint's level and mute, tell of changes. The COM objects behind
// CoCreateInstance are written once, over this interface, so a backend holds
// no COM class of its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core_audio/com_api.h"
#include "platform/endpoint_properties.h"

namespace platform {

class FaultHook;

// E_NOTFOUND: how Windows answers for an endpoint it does not have.
inline constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80070490u);

inline constexpr std::size_t kFlowCount = 2;  // eRender, eCapture
inline constexpr std::size_t kRoleCount = 3;  // eConsole, eMultimedia, eCommunications

struct Endpoint {
    std::wstring id;
    EDataFlow flow = eRender;
    DWORD state = DEVICE_STATE_ACTIVE;  // DEVICE_STATE bits
    bool visible = true;
    float level = 1.0f;  // master level, 0.0 to 1.0 (a server may report more)
    bool muted = false;
    // Keys left out read as VT_EMPTY.
    EndpointProperties properties;

    // A hidden endpoint looks disabled, as it does on Windows.
    DWORD ReportedState() const { return visible ? state : DEVICE_STATE_DISABLED; }
};

// The endpoints in collection order, and the default of each flow and role
// as an index into `endpoints` (none: GetDefaultAudioEndpoint fails with
// E_NOTFOUND).
struct Snapshot {
    std::vector<Endpoint> endpoints;
    std::array<std::array<std::optional<std::size_t>, kRoleCount>, kFlowCount> defaults{};
};

// One application's audio session: a stream played on, or recorded from, one
// endpoint.
struct AudioSession {
    std::wstring id;  // stable while the session lives
    std::wstring endpointId;
    EDataFlow flow = eRender;
    DWORD processId = 0;
    std::wstring processName;  // the executable's file name; empty when unknown
    std::wstring displayName;
    std::wstring iconPath;
    int state = 1;  // AudioSessionState: 0 inactive, 1 active, 2 expired
    bool systemSounds = false;
    float level = 1.0f;  // 0.0 to 1.0 (a server may report more)
    bool muted = false;
};

// Word of changes from a backend, given on a thread of the backend's own.
class ChangeListener {
public:
    virtual ~ChangeListener() = default;
    // The endpoints may have changed: a snapshot read now shows how.
    virtual void Changed() = 0;
    // The endpoints changed, and the backend read them as they are now over
    // its own connection, sparing the listener a connection of its own.
    // `passed` are endpoints the backend heard of in passing since the last
    // word; those that neither the last view nor `current` holds came and
    // went, and are told so.
    virtual void ChangedTo(Snapshot&& current, std::vector<Endpoint>&& passed) {
        (void)current;
        (void)passed;
        Changed();
    }
    // Only the sessions may have changed: the endpoints are as last told.
    virtual void SessionsChanged() { Changed(); }
    // No word will come any more: the source of the endpoints went away.
    virtual void Lost(HRESULT hr) = 0;
};

// Keeps word of changes coming while it exists; once destroyed, its
// listener is called no more.
class Subscription {
public:
    virtual ~Subscription() = default;
};

class AudioSystem {
public:
    virtual ~AudioSystem() = default;

    // Reads shaped by the request, each as the endpoints are now: S_OK, or
    // the failure. The endpoints of `flow` (both for eAll) in collection
    // order, with the defaults of the flows read.
    virtual HRESULT ReadEndpoints(EDataFlow flow, Snapshot& snapshot) = 0;
    // The default endpoint of `flow` (eRender or eCapture) for `role`:
    // kNotFound when there is none. By default taken from a read of the flow.
    virtual HRESULT ReadDefaultEndpoint(EDataFlow flow, ERole role, Endpoint& endpoint);
    // The endpoint with this ID: kNotFound when there is none. By default
    // taken from a read of both flows.
    virtual HRESULT ReadEndpoint(std::wstring_view id, Endpoint& endpoint);
    // kNotFound for an ID the backend does not have.
    virtual HRESULT SetDefaultEndpoint(std::wstring_view id, ERole role) = 0;
    virtual HRESULT SetEndpointVisibility(std::wstring_view id, bool visible) = 0;
    // The master level (0.0 to 1.0, or up to the level read where the
    // backend reports a boost above 1.0) and the mute of the endpoint `id` of
    // `flow`; kNotFound when the backend does not have it. A backend that
    // cannot change them need not say so.
    virtual HRESULT SetEndpointLevel(std::wstring_view /*id*/, EDataFlow /*flow*/, float /*level*/) {
        return E_NOTIMPL;
    }
    virtual HRESULT SetEndpointMute(std::wstring_view /*id*/, EDataFlow /*flow*/, bool /*muted*/) {
        return E_NOTIMPL;
    }
    // The same changes made relative to the values as the backend keeps them
    // at that moment, so that concurrent changes all count: `delta` added to
    // the level (kept within 0.0 and 1.0), the mute turned over. E_NOTIMPL
    // leaves the caller to read and set.
    virtual HRESULT ChangeEndpointLevel(std::wstring_view /*id*/, EDataFlow /*flow*/, float /*delta*/) {
        return E_NOTIMPL;
    }
    virtual HRESULT ToggleEndpointMute(std::wstring_view /*id*/, EDataFlow /*flow*/) { return E_NOTIMPL; }

    // The sessions of every endpoint, in endpoint order, or of the endpoint
    // `endpointId` alone when it is not empty. None by default.
    virtual HRESULT ReadSessions(std::wstring_view /*endpointId*/, std::vector<AudioSession>& sessions) {
        sessions.clear();
        return S_OK;
    }
    // The level (0.0 to 1.0) or mute of the session `id`; kNotFound when it
    // has gone.
    virtual HRESULT SetSessionLevel(std::wstring_view /*id*/, float /*level*/) { return E_NOTIMPL; }
    virtual HRESULT SetSessionMute(std::wstring_view /*id*/, bool /*muted*/) { return E_NOTIMPL; }
    // Moves the session `id` to the endpoint `endpointId`, which the caller
    // has found active and of the session's flow; kNotFound when either has gone.
    virtual HRESULT MoveSession(std::wstring_view /*id*/, std::wstring_view /*endpointId*/) { return E_NOTIMPL; }

    // Starts telling `listener`, which outlives `subscription`, of changes.
    // Every change made after this returns is told; one made while it runs
    // may be told too. E_NOTIMPL where the backend cannot tell of changes.
    virtual HRESULT Subscribe(ChangeListener& listener, std::unique_ptr<Subscription>& subscription) {
        (void)listener;
        (void)subscription;
        return E_NOTIMPL;
    }

    // Faults to inject into the COM calls made over this system; none by
    // default. Every COM call asks, so the hook is kept here rather than
    // found through a virtual call.
    const FaultHook* Faults() const { return faultHook_; }

protected:
    void InjectFaults(const FaultHook* hook) { faultHook_ = hook; }

private:
    const FaultHook* faultHook_ = nullptr;
};

// Defined by the backend linked into the executable, one per program: the
// system every COM object created now works on, or the HRESULT that creating
// the object fails with (the backend has said why on standard error). A
// backend hands every object of the process the same system, so that they
// share one connection to its source.
HRESULT OpenAudioSystem(std::shared_ptr<AudioSystem>& system);

}  // namespace platform
