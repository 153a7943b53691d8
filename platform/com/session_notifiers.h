// The session notifications registered with the shared subscription: each
// compares the sessions read after a change with those it last saw, by
// session ID, and tells its callback what concerns it.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "change_recipient.h"
#include "objects.h"

namespace platform {

// Tells one IAudioSessionNotification of the sessions that appear on its
// endpoint: started there, or moved there from another.
class SessionCreationNotifier final : public ChangeRecipient {
public:
    // Holds a reference to `notification` until destroyed.
    SessionCreationNotifier(DeviceRef device, CoreAudio::IAudioSessionNotification* notification);
    ~SessionCreationNotifier() override;
    SessionCreationNotifier(const SessionCreationNotifier&) = delete;
    SessionCreationNotifier& operator=(const SessionCreationNotifier&) = delete;

    const void* Target() const override { return notification_; }
    bool Tell(const EndpointChange&) override { return false; }
    // A lost system is told through the endpoint notifications.
    void Lost(HRESULT) override {}
    bool FollowsSessions() const override { return true; }
    // The first sessions told are those there at registration.
    void TellSessions(const std::vector<AudioSession>& current) override;

private:
    DeviceRef device_;
    CoreAudio::IAudioSessionNotification* notification_;
    std::optional<std::set<std::wstring>> known_;  // the IDs on this endpoint last seen
};

// Tells one session's IAudioSessionEvents of its level, mute, name and state
// changes, and its end as the state Expired.
class SessionEventsNotifier final : public ChangeRecipient {
public:
    // `session` as the caller last read it; holds a reference to `events`
    // until destroyed.
    SessionEventsNotifier(AudioSession session, CoreAudio::IAudioSessionEvents* events);
    ~SessionEventsNotifier() override;
    SessionEventsNotifier(const SessionEventsNotifier&) = delete;
    SessionEventsNotifier& operator=(const SessionEventsNotifier&) = delete;

    const void* Target() const override { return events_; }
    bool Tell(const EndpointChange&) override { return false; }
    void Lost(HRESULT) override {}
    bool FollowsSessions() const override { return true; }
    void TellSessions(const std::vector<AudioSession>& current) override;

private:
    AudioSession session_;  // as last told
    CoreAudio::IAudioSessionEvents* events_;
    bool ended_ = false;
};

}  // namespace platform
