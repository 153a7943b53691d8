// One registered party of the shared change subscription: an endpoint
// notification client, one endpoint's volume callback, or a session
// notification.
#pragma once

#include <vector>

#include "core_audio/com_api.h"
#include "platform/audio_system.h"
#include "snapshot_changes.h"

namespace platform {

class ChangeRecipient {
public:
    virtual ~ChangeRecipient() = default;
    // The interface it tells, by which its registration is found again.
    virtual const void* Target() const = 0;
    // Tells whatever of `change` concerns it, and says whether anything
    // did; called for every change found.
    virtual bool Tell(const EndpointChange& change) = 0;
    // The source of the endpoints went away; nothing is told after this.
    virtual void Lost(HRESULT hr) = 0;
    // A party that follows the sessions is given every endpoint's sessions,
    // read once per change for all such parties, after the endpoint changes
    // are told, and first as it registers.
    virtual bool FollowsSessions() const { return false; }
    virtual void TellSessions(const std::vector<AudioSession>& current) { (void)current; }
};

}  // namespace platform
