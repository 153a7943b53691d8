/*
 * Turns each new read of all sessions into callbacks. The creation notifier keeps only its
 * endpoint's sessions of its flow and reports IDs missing from its previous set. The events
 * notifier follows one session by ID and reports which of its fields differ. Each holds a COM
 * reference to its callback from construction until destruction.
 */
#include "session_notifiers.h"

#include <memory>
#include <utility>

namespace platform {

SessionCreationNotifier::SessionCreationNotifier(DeviceRef device, CoreAudio::IAudioSessionNotification* notification)
    : device_(std::move(device)), notification_(notification) {
    notification_->AddRef();
}

SessionCreationNotifier::~SessionCreationNotifier() { notification_->Release(); }

void SessionCreationNotifier::TellSessions(const std::vector<AudioSession>& current) {
    const Endpoint& endpoint = device_.Get();
    // Shared so that every control made below keeps this read alive after the call returns.
    auto mine = std::make_shared<std::vector<AudioSession>>();
    std::set<std::wstring> ids;
    for (const AudioSession& session : current) {
        if (session.endpointId != endpoint.id || session.flow != endpoint.flow) continue;
        mine->push_back(session);
        ids.insert(session.id);
    }
    const bool first = !known_;
    // The first call only seeds known_, so sessions present at registration are never reported as
    // created.
    const std::set<std::wstring> before = first ? std::set<std::wstring>() : std::move(*known_);
    known_ = std::move(ids);
    if (first) return;
    for (std::size_t i = 0; i < mine->size(); ++i) {
        // An ID seen in the previous read is skipped; one that left and came back is reported
        // again, because known_ holds only the last read.
        if (before.count((*mine)[i].id) > 0) continue;
        CoreAudio::IAudioSessionControl2* control = NewSessionControl(AudioSessionRef{device_, mine, i});
        notification_->OnSessionCreated(control);
        // The notifier drops its reference right after the callback, so a callback that wants to
        // keep the control must AddRef it.
        control->Release();
    }
}

SessionEventsNotifier::SessionEventsNotifier(AudioSession session, CoreAudio::IAudioSessionEvents* events)
    : session_(std::move(session)), events_(events) {
    events_->AddRef();
}

SessionEventsNotifier::~SessionEventsNotifier() { events_->Release(); }

void SessionEventsNotifier::TellSessions(const std::vector<AudioSession>& current) {
    if (ended_) return;
    const AudioSession* now = nullptr;
    for (const AudioSession& session : current)
        if (session.id == session_.id) now = &session;
    if (now == nullptr) {
        // An ended session's control tells it as expired, and nothing after.
        ended_ = true;
        events_->OnStateChanged(CoreAudio::AudioSessionStateExpired);
        return;
    }
    // session_ takes the new values before any callback runs, and each difference is reported
    // against the previous copy.
    const AudioSession before = std::exchange(session_, *now);
    if (now->displayName != before.displayName) events_->OnDisplayNameChanged(now->displayName.c_str(), nullptr);
    if (now->iconPath != before.iconPath) events_->OnIconPathChanged(now->iconPath.c_str(), nullptr);
    // Level and mute are reported together in one call, carrying both current values.
    if (now->level != before.level || now->muted != before.muted)
        events_->OnSimpleVolumeChanged(now->level, now->muted ? 1 : 0, nullptr);
    if (now->state != before.state) events_->OnStateChanged(static_cast<CoreAudio::AudioSessionState>(now->state));
}

}  // namespace platform
