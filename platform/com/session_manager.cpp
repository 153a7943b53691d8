// IAudioSessionManager2 of one endpoint and the IAudioSessionEnumerator it
// hands out: the endpoint's sessions as the enumerator's one read found them.
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "com_object.h"
#include "objects.h"
#include "registrations.h"
#include "session_notifiers.h"

namespace platform {

// Runs with mutex_ held. After one success read_ stays true and the system is never read again; a
// failure leaves read_ false, so the next call retries. The empty endpoint ID asks for the
// sessions of every endpoint at once.
HRESULT AudioSessionCache::ReadLocked(AudioSystem& system) {
    if (read_) return S_OK;
    std::vector<AudioSession> all;
    const HRESULT hr = Guarded([&] { return system.ReadSessions(std::wstring_view(), all); });
    if (FAILED(hr)) return hr;
    std::map<std::pair<std::wstring, EDataFlow>, std::vector<AudioSession>> grouped;
    // Sessions come in endpoint order: the group of the one before is
    // nearly always the group of the next.
    std::vector<AudioSession>* group = nullptr;
    // This points into the group, not into `all`, because each session is moved out of `all` as it
    // is grouped.
    const AudioSession* previous = nullptr;
    for (AudioSession& session : all) {
        // Each session's process is recorded here so that OpenProcess can later find it by its ID.
        RememberProcess(session.processId, session.processName);
        // With sessions A and B on the speakers for render, then C on the microphone for capture,
        // then D on the speakers again, the map is searched for A, C and D, and B reuses A's
        // group; D still joins A's group through the map, and pointers to std::map values stay
        // valid across inserts.
        if (previous == nullptr || previous->flow != session.flow || previous->endpointId != session.endpointId)
            group = &grouped[{session.endpointId, session.flow}];
        group->push_back(std::move(session));
        previous = &group->back();
    }
    // Each group is frozen into a shared const vector, so enumerators and session controls share
    // it without copying.
    for (auto& [key, sessions] : grouped)
        byEndpoint_[key] = std::make_shared<const std::vector<AudioSession>>(std::move(sessions));
    read_ = true;
    return S_OK;
}

HRESULT AudioSessionCache::ReadEndpoint(AudioSystem& system, const std::wstring& endpointId, EDataFlow flow,
                                        std::shared_ptr<const std::vector<AudioSession>>& sessions) {
    // An endpoint without sessions gets this one shared empty list, never a null pointer.
    static const auto none = std::make_shared<const std::vector<AudioSession>>();
    std::lock_guard<std::mutex> lock(mutex_);
    const HRESULT hr = ReadLocked(system);
    if (FAILED(hr)) return hr;
    const auto found = byEndpoint_.find({endpointId, flow});
    // On failure `sessions` is left untouched.
    sessions = found != byEndpoint_.end() ? found->second : none;
    return S_OK;
}

namespace {

class SessionEnumerator final : public ComObject<CoreAudio::IAudioSessionEnumerator> {
public:
    SessionEnumerator(DeviceRef device, std::shared_ptr<const std::vector<AudioSession>> sessions)
        : device_(std::move(device)), sessions_(std::move(sessions)) {
        Expose(CoreAudio::kIidAudioSessionEnumerator, static_cast<CoreAudio::IAudioSessionEnumerator*>(this));
    }

    HRESULT STDMETHODCALLTYPE GetCount(int* count) override {
        if (count == nullptr) return E_POINTER;
        if (const auto fault = device_.Fault("IAudioSessionEnumerator::GetCount")) return fault->hr;
        *count = static_cast<int>(sessions_->size());
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetSession(int index, CoreAudio::IAudioSessionControl** session) override {
        if (session == nullptr) return E_POINTER;
        *session = nullptr;
        // The range is checked before the fault hook, so an out-of-range index gives E_INVALIDARG
        // even when faults are injected.
        if (index < 0 || static_cast<std::size_t>(index) >= sessions_->size()) return E_INVALIDARG;
        return Guarded([&] {
            // The reference shares the snapshot vector, so the control stays valid after this
            // enumerator is released.
            AudioSessionRef ref{device_, sessions_, static_cast<std::size_t>(index)};
            if (const auto fault = ref.Fault("IAudioSessionEnumerator::GetSession")) return Injected(*fault);
            *session = NewSessionControl(std::move(ref));
            return S_OK;
        });
    }

private:
    DeviceRef device_;
    std::shared_ptr<const std::vector<AudioSession>> sessions_;  // this endpoint's, in order
};

class SessionManager final : public ComObject<CoreAudio::IAudioSessionManager2, CoreAudio::IAudioSessionMover> {
public:
    explicit SessionManager(DeviceRef device) : device_(std::move(device)) {
        Expose(CoreAudio::kIidAudioSessionManager2, static_cast<CoreAudio::IAudioSessionManager2*>(this));
        Expose(CoreAudio::kIidAudioSessionMover, static_cast<CoreAudio::IAudioSessionMover*>(this));
    }

    HRESULT STDMETHODCALLTYPE MoveSessionHere(LPCWSTR sessionInstanceId) override {
        if (sessionInstanceId == nullptr) return E_POINTER;
        return Guarded([&] {
            const std::wstring id(sessionInstanceId);
            CallSite site = device_.Site("IAudioSessionMover::MoveSessionHere");
            site.sessionId = &id;
            // The fault site also carries the session ID; a fault's code is returned as it is,
            // even for a null fault.
            if (const auto fault = device_.session.Fault(site)) return fault->hr;
            return device_.session.system->MoveSession(id, device_.Get().id);
        });
    }

    HRESULT STDMETHODCALLTYPE GetSessionEnumerator(CoreAudio::IAudioSessionEnumerator** sessions) override {
        if (sessions == nullptr) return E_POINTER;
        *sessions = nullptr;
        // The fault is checked before any read, and a null fault gives S_OK with no enumerator.
        if (const auto fault = device_.Fault("IAudioSessionManager2::GetSessionEnumerator")) return Injected(*fault);
        return Guarded([&] {
            const Endpoint& endpoint = device_.Get();
            std::shared_ptr<const std::vector<AudioSession>> mine;
            const HRESULT hr =
                device_.session.audioSessions->ReadEndpoint(*device_.session.system, endpoint.id, endpoint.flow, mine);
            if (FAILED(hr)) return hr;
            *sessions = new SessionEnumerator(device_, std::move(mine));
            return S_OK;
        });
    }

    // Sessions are only listed here, never made or ducked.
    HRESULT STDMETHODCALLTYPE GetAudioSessionControl(const GUID*, DWORD, CoreAudio::IAudioSessionControl**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE GetSimpleAudioVolume(const GUID*, DWORD, CoreAudio::ISimpleAudioVolume**) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE RegisterSessionNotification(CoreAudio::IAudioSessionNotification* notification) override {
        if (notification == nullptr) return E_POINTER;
        if (const auto fault = device_.Fault("IAudioSessionManager2::RegisterSessionNotification")) return fault->hr;
        return Guarded([&] {
            // The notifier holds its own reference to the callback, and notifiers_ keeps the
            // registration until it is unregistered or this manager is destroyed.
            return notifiers_.Add(device_.session.system,
                                  std::make_shared<SessionCreationNotifier>(device_, notification));
        });
    }
    HRESULT STDMETHODCALLTYPE UnregisterSessionNotification(CoreAudio::IAudioSessionNotification* notification) override {
        if (notification == nullptr) return E_POINTER;
        // Matched by the same pointer that was registered; this call has no fault site.
        return notifiers_.Remove(notification);
    }
    HRESULT STDMETHODCALLTYPE RegisterDuckNotification(LPCWSTR, CoreAudio::IAudioVolumeDuckNotification*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE UnregisterDuckNotification(CoreAudio::IAudioVolumeDuckNotification*) override {
        return E_NOTIMPL;
    }

private:
    DeviceRef device_;
    // When the manager is destroyed, this removes whatever registrations are still left.
    Registrations notifiers_;
};

}  // namespace

CoreAudio::IAudioSessionManager2* NewSessionManager(DeviceRef device) { return new SessionManager(std::move(device)); }

}  // namespace platform
