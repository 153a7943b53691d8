// One change to the machine's endpoints, as the watch reports it.
#pragma once

#include <optional>
#include <string>

#include "defsound/endpoint_kinds.h"

namespace DefSound {

// SessionsChanged: the sessions may have changed (watched sessions only);
// the watch's SessionChanges say how.
enum class EventKind { DefaultChanged, Added, Removed, StateChanged, VolumeChanged, SessionsChanged };

struct CEndpointEvent {
    EventKind kind = EventKind::Added;
    std::wstring id;          // empty when a flow and role are left without a default
    std::optional<Flow> flow;  // given by the notification only for DefaultChanged
    Role role = Role::Console;  // DefaultChanged
    StateMask state = 0;        // StateChanged: the new DEVICE_STATE bits
    float level = 0;            // VolumeChanged: the master level now, 0.0 to 1.0
    bool muted = false;         // VolumeChanged: the mute now
};

}  // namespace DefSound
