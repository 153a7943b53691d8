// What a volume change asks for, given the level and mute before it, and the
// order it is made in: the same for an endpoint and for a session.
#pragma once

#include <optional>

#include "defsound/volume.h"

namespace DefSound {

struct CVolumeTarget {
    std::optional<float> level;  // 0.0 to 1.0, or the boost it was
    std::optional<bool> muted;
};

// The level and mute to set; none for what `change` leaves alone.
CVolumeTarget TargetOf(const CVolume& before, const CVolumeChange& change);

// Sets `target` through `setLevel(float)` and `setMute(bool)`. Nobody may
// hear the new level unmuted before the mute lands, nor the old one once
// unmuted: a mute comes before the level, an unmute after it.
template <class SetLevel, class SetMute>
void ApplyTarget(const CVolumeTarget& target, SetLevel setLevel, SetMute setMute) {
    if (target.muted && *target.muted) setMute(true);
    if (target.level) setLevel(*target.level);
    if (target.muted && !*target.muted) setMute(false);
}

}  // namespace DefSound
