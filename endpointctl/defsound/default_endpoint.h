// The default endpoint of one flow and role as it is now, with its level and
// mute: what a status bar shows of "the default output".
#pragma once

#include <optional>
#include <string>

#include "defsound/endpoint_kinds.h"
#include "defsound/volume.h"

namespace DefSound {

struct CDefaultEndpoint {
    std::wstring id;    // empty: the flow has no default for the role
    std::wstring name;
    std::optional<CVolume> volume;  // none when the endpoint is not active
};

// Reads the endpoints of `flow` (Render or Capture) and the default of `role`
// among them. Throws CError when the audio system cannot be read.
CDefaultEndpoint ReadDefaultEndpoint(Flow flow, Role role);

}  // namespace DefSound
