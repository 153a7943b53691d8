#include "defsound/volume_change.h"

#include <algorithm>

namespace DefSound {

CVolumeTarget TargetOf(const CVolume& before, const CVolumeChange& change) {
    CVolumeTarget target;
    std::optional<float> level = change.level;
    if (change.delta) level = before.level + *change.delta;
    if (level) target.level = std::clamp(*level, 0.0f, 1.0f);
    target.muted = change.muted;
    if (change.toggleMute) target.muted = !before.muted;
    return target;
}

}  // namespace DefSound
