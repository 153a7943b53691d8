// What a volume change asks for, given the level and mute before it: the
// same for an endpoint and for a session.
#pragma once

#include <optional>

#include "defsound/volume.h"

namespace DefSound {

struct CVolumeTarget {
    std::optional<float> level;  // 0.0 to 1.0
    std::optional<bool> muted;
};

// The level and mute to set; none for what `change` leaves alone.
CVolumeTarget TargetOf(const CVolume& before, const CVolumeChange& change);

}  // namespace DefSound
