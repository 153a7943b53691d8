// Sets the level or the mute of one sink or source. The endpoint's flow says
// which of the two it is; the name is never looked up as the other kind
// (pipewire-pulse answers a sink lookup for "X.monitor" with sink X).
#pragma once

#include <string>

#include "core_audio/com_api.h"
#include "pulse_connection.h"

namespace platform::pulse {

enum class SetVolumeResult { Done, NotFound, Failed };

// `level` is the loudest channel's share of the normal volume, set as
// ChannelsWithLevel does. Failed leaves the reason in `error`.
SetVolumeResult SetServerLevel(Connection& connection, const std::string& name, EDataFlow flow, float level,
                               std::string& error);
SetVolumeResult SetServerMute(Connection& connection, const std::string& name, EDataFlow flow, bool muted,
                              std::string& error);

}  // namespace platform::pulse
