#include "defsound/volume_change.h"

#include <algorithm>

namespace DefSound {

namespace {

// The level after a relative change: within 0 and 1.0, except that a level
// already above 1.0 (a boost, which only some systems allow) is never raised
// further by the change, and is lowered from where it is.
float ChangedLevel(float before, float delta) { return std::clamp(before + delta, 0.0f, std::max(before, 1.0f)); }

}  // namespace

CVolumeTarget TargetOf(const CVolume& before, const CVolumeChange& change) {
    CVolumeTarget target;
    if (change.level) target.level = std::clamp(*change.level, 0.0f, 1.0f);
    if (change.delta) target.level = ChangedLevel(before.level, *change.delta);
    target.muted = change.muted;
    if (change.toggleMute) target.muted = !before.muted;
    return target;
}

}  // namespace DefSound
