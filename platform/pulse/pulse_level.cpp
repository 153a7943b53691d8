#include "pulse_level.h"

#include <algorithm>
#include <cmath>

namespace platform::pulse {

namespace {

constexpr double kHundredthsPerNorm = 10000.0;  // hundredths of a percent in 1.0

}  // namespace

float LevelOfChannels(const pa_cvolume& volume) {
    if (!pa_cvolume_valid(&volume)) return 1.0f;
    // One volume step is about 0.0015%: rounding to hundredths of a percent
    // takes the step that a whole percent was set to, however the client that
    // set it rounded (pactl truncates), back to that percent.
    const double hundredths = std::round(pa_cvolume_max(&volume) * kHundredthsPerNorm / PA_VOLUME_NORM);
    return static_cast<float>(hundredths / kHundredthsPerNorm);
}

pa_cvolume ChannelsWithLevel(const pa_cvolume& volume, float level) {
    const double highest = static_cast<double>(PA_VOLUME_MAX);
    const double target = std::clamp(std::round(static_cast<double>(level) * PA_VOLUME_NORM), 0.0, highest);
    const double loudest = pa_cvolume_max(&volume);
    pa_cvolume result = volume;
    for (unsigned channel = 0; channel < volume.channels; ++channel) {
        const double scaled = loudest == PA_VOLUME_MUTED ? target : volume.values[channel] * (target / loudest);
        result.values[channel] = static_cast<pa_volume_t>(std::min(std::round(scaled), target));
    }
    return result;
}

}  // namespace platform::pulse
