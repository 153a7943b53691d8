// The one level of a sink, source or stream, as its channel volumes give it.
// Every caller that reads or sets a level on the server goes through here,
// so that all of them follow the same rule.
#pragma once

#include <pulse/volume.h>

namespace platform::pulse {

// The loudest channel as a share of the normal volume (1.0 is 100%; a boosted
// device reads more), in whole hundredths of a percent: a level set in whole
// percent reads back as that number, and steps never drift. An invalid
// volume reads as the normal volume.
float LevelOfChannels(const pa_cvolume& volume);

// `volume` with every channel scaled by the same factor so that the loudest
// lands on `level`: the balance is kept and no channel goes above the level.
// Silent channels have no balance to keep: then every channel takes the
// level. `level` is taken within 0 and the server's maximum.
pa_cvolume ChannelsWithLevel(const pa_cvolume& volume, float level);

}  // namespace platform::pulse
