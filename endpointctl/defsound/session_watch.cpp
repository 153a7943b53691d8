/*
 * Watches the audio sessions of the active endpoints by registering one callback object with each
 * endpoint's session manager and each session, then turning each new listing into a list of
 * differences. The callback only runs the caller's `changed` function. The caller then calls
 * Changes, which lists again through List, registers on whatever is new and drops the
 * registrations of what has gone. Registrations live in two maps keyed by endpoint and session ID,
 * and each one unregisters itself when erased. Start sets the first listing; without it, Changes
 * reports every session as Added.
 */
#include "defsound/session_watch.h"

#include <set>

#include "core_audio/identifiers.h"
#include "defsound/callback_object.h"
#include "defsound/session_visit.h"

namespace DefSound {

// Called on the audio system's threads, for every endpoint and session: it
// only takes note, as the session interfaces ask.
class SessionCallback final
    : public CallbackObject<CoreAudio::IAudioSessionNotification, CoreAudio::IAudioSessionEvents> {
public:
    explicit SessionCallback(std::function<void()> changed) : changed_(std::move(changed)) {}

    HRESULT STDMETHODCALLTYPE OnSessionCreated(CoreAudio::IAudioSessionControl*) override { return Note(); }
    HRESULT STDMETHODCALLTYPE OnDisplayNameChanged(LPCWSTR, const GUID*) override { return Note(); }
    // Icon, channel and grouping changes are ignored: Changes compares only endpoint, level and
    // mute, so they could never show up as a change.
    HRESULT STDMETHODCALLTYPE OnIconPathChanged(LPCWSTR, const GUID*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnSimpleVolumeChanged(float, BOOL, const GUID*) override { return Note(); }
    HRESULT STDMETHODCALLTYPE OnChannelVolumeChanged(DWORD, float[], DWORD, const GUID*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnGroupingParamChanged(const GUID*, const GUID*) override { return S_OK; }
    HRESULT STDMETHODCALLTYPE OnStateChanged(CoreAudio::AudioSessionState) override { return Note(); }
    HRESULT STDMETHODCALLTYPE OnSessionDisconnected(CoreAudio::AudioSessionDisconnectReason) override {
        return Note();
    }

private:
    // Answers IUnknown with the notification interface, so both interfaces share one identity.
    void* Find(REFIID iid) override {
        if (IsEqualGUID(iid, CoreAudio::kIidUnknown) || IsEqualGUID(iid, CoreAudio::kIidAudioSessionNotification))
            return static_cast<CoreAudio::IAudioSessionNotification*>(this);
        if (IsEqualGUID(iid, CoreAudio::kIidAudioSessionEvents))
            return static_cast<CoreAudio::IAudioSessionEvents*>(this);
        return nullptr;
    }

    HRESULT Note() {
        changed_();
        return S_OK;
    }

    std::function<void()> changed_;
};

struct CSessionWatch::Registered {
    Registered() = default;
    Registered(const Registered&) = delete;
    Registered& operator=(const Registered&) = delete;
    // Unregisters whichever side was set, so erasing an entry from either map ends its
    // notifications.
    ~Registered() {
        if (manager) manager->UnregisterSessionNotification(callback);
        if (control) control->UnregisterAudioSessionNotification(callback);
    }

    SessionCallback* callback = nullptr;  // not ours: the watch holds it
    ComPtr<CoreAudio::IAudioSessionManager2> manager;  // set once registered
    ComPtr<CoreAudio::IAudioSessionControl2> control;  // set once registered
};

CSessionWatch::CSessionWatch(std::function<void()> changed) : callback_(new SessionCallback(std::move(changed))) {}

CSessionWatch::~CSessionWatch() {
    // Unregistered before the callback goes.
    sessions_.clear();
    managers_.clear();
    callback_->Release();
}

void CSessionWatch::Start() { last_ = List(true); }

std::vector<CSession> CSessionWatch::List(bool strict) {
    // Not strict: one that will not register is asked again at the next listing.
    const auto registered = [strict](HRESULT hr, const wchar_t* call) {
        // A failure here gives, for example, "Call
        // IAudioSessionManager2::RegisterSessionNotification(...) failed" with the HRESULT as the
        // code.
        if (FAILED(hr) && strict) throw CError(CallFailedMessage(call, L"(...)"), hr, 0);
        return SUCCEEDED(hr);
    };
    ComPtr<IMMDeviceEnumerator> enumerator = NewSessionsEnumerator();
    std::vector<CSession> sessions;
    std::set<std::wstring> endpoints;
    std::set<std::wstring> ids;
    const ManagerVisitor onManager = [&](const ComPtr<CoreAudio::IAudioSessionManager2>& manager,
                                         const std::wstring& id) {
        endpoints.insert(id);
        // An endpoint already in managers_ is only noted in `endpoints`, so it survives the
        // pruning below.
        if (managers_.count(id) > 0) return;
        const HRESULT hr = manager->RegisterSessionNotification(callback_);
        // Wine's session manager offers no notifications (E_NOTIMPL), as it
        // lists no sessions: there is nothing to watch on it.
        if (hr == E_NOTIMPL || !registered(hr, L"IAudioSessionManager2::RegisterSessionNotification")) return;
        auto added = std::make_unique<Registered>();
        added->callback = callback_;
        // The stored pointer gets a reference of its own, apart from the one `manager` keeps.
        manager.Get()->AddRef();
        *added->manager.Put() = manager.Get();
        managers_[id] = std::move(added);
    };
    const SessionVisitor onSession = [&](SessionHandle& session) {
        ids.insert(session.record.id);
        // A session that fails to register in non-strict mode is still listed but stays out of
        // sessions_, so the next List tries again.
        if (sessions_.count(session.record.id) == 0 &&
            registered(session.control->RegisterAudioSessionNotification(callback_),
                       L"IAudioSessionControl::RegisterAudioSessionNotification")) {
            auto added = std::make_unique<Registered>();
            added->callback = callback_;
            // Takes the control from the handle; the session is unregistered through it when the
            // entry goes.
            added->control = std::move(session.control);
            sessions_[session.record.id] = std::move(added);
        }
        sessions.push_back(std::move(session.record));
    };
    // Any entry not met during this visit is erased below, and its Registered destructor
    // unregisters it.
    VisitActiveSessions(*enumerator.Get(), Flow::All, onSession, onManager);
    // What has gone needs no word any more.
    for (auto it = managers_.begin(); it != managers_.end();)
        it = endpoints.count(it->first) > 0 ? std::next(it) : managers_.erase(it);
    for (auto it = sessions_.begin(); it != sessions_.end();)
        it = ids.count(it->first) > 0 ? std::next(it) : sessions_.erase(it);
    return sessions;
}

std::vector<CSessionChange> CSessionWatch::Changes() {
    std::vector<CSession> now;
    try {
        now = List(false);
    } catch (const CError&) {
        return {};
    }
    // Points into last_, which stays unchanged until the move at the end.
    std::map<std::wstring, const CSession*> before;
    for (const CSession& session : last_) before[session.id] = &session;
    std::vector<CSessionChange> changes;
    for (const CSession& session : now) {
        const auto found = before.find(session.id);
        if (found == before.end()) {
            changes.push_back({CSessionChange::Kind::Added, session});
            continue;
        }
        const CSession& was = *found->second;
        before.erase(found);
        // A session that moved and also changed volume is reported only as Moved.
        if (was.endpointId != session.endpointId)
            changes.push_back({CSessionChange::Kind::Moved, session});
        else if (was.volume.level != session.volume.level || was.volume.muted != session.volume.muted)
            changes.push_back({CSessionChange::Kind::VolumeChanged, session});
    }
    // Whatever is left in `before` was not met now, and walking last_ keeps those sessions in
    // their old order. For example, last {A, B} and now {B on another endpoint, C} gives B Moved,
    // C Added, A Removed.
    for (const CSession& session : last_)
        if (before.count(session.id) > 0) changes.push_back({CSessionChange::Kind::Removed, session});
    last_ = std::move(now);
    return changes;
}

}  // namespace DefSound
