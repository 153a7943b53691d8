// The master level and mute of one endpoint, read and changed through its
// IAudioEndpointVolume. The interface lives for one operation.
#pragma once

#include <optional>

#include "defsound/device.h"

namespace DefSound {

struct CVolume {
    float level = 0;  // master level, 0.0 to 1.0 (more where a system boosts it)
    bool muted = false;
};

// What to change; an empty change only reads.
struct CVolumeChange {
    std::optional<float> level;  // 0.0 to 1.0
    std::optional<float> delta;  // added to the level, the sum kept within 0.0 and 1.0 or
                                 // the level before, whichever is higher
    std::optional<bool> muted;
    bool toggleMute = false;

    bool Empty() const { return !level && !delta && !muted && !toggleMute; }
};

// Applies `change` to the endpoint (a mute before the level, an unmute after
// it) and returns its level and mute as they are afterwards. Throws CNotActiveError for an endpoint that is not active (it
// has no level to read or set) and CError when a call fails.
CVolume ApplyVolume(const CDevice& device, const CVolumeChange& change);

}  // namespace DefSound
