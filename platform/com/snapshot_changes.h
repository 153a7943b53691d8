// What changed between two snapshots of the endpoints, in the terms of the
// notifications a client receives.
#pragma once

#include <string>
#include <vector>

#include "platform/audio_system.h"

namespace platform {

struct EndpointChange {
    enum class Kind { Added, StateChanged, VolumeChanged, DefaultChanged, Removed };
    Kind kind = Kind::Added;
    std::wstring id;  // empty for a default that is gone without another
    DWORD state = 0;  // StateChanged: the state reported now
    EDataFlow flow = eRender;  // DefaultChanged
    ERole role = eConsole;     // DefaultChanged
    float level = 0;           // VolumeChanged: the master level now
    bool muted = false;        // VolumeChanged: the mute now
};

// Endpoints added (in the order of `after`), states changed, levels or mutes
// changed, defaults changed (by flow, then role), endpoints removed (in the
// order of `before`).
// Endpoints are told apart by ID, so a change of order alone is no change.
std::vector<EndpointChange> ChangesBetween(const Snapshot& before, const Snapshot& after);

}  // namespace platform
