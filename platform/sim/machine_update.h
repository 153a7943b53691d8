// The policy changes a simulated machine accepts. Each one is made to the
// machine file as it is at that moment, under an exclusive lock on the file,
// so that concurrent runs each build on the others' changes and none is lost.
// The file is written back before the model takes the change, so a failed
// write changes nothing, in the file or in memory.
#pragma once

#include <cstddef>

#include "machine.h"
#include "platform/guarded.h"

namespace sim {

// Makes endpoint `index` the default of its flow for `role` (0 to 2).
HRESULT UpdateDefaultEndpoint(Machine& machine, std::size_t index, int role);

HRESULT UpdateVisibility(Machine& machine, std::size_t index, bool visible);

// The master level (0.0 to 1.0), written as "volume" in percent with at most
// two decimals, and the mute state.
HRESULT UpdateLevel(Machine& machine, std::size_t index, float level);
HRESULT UpdateMute(Machine& machine, std::size_t index, bool muted);

// The level changed by `delta` (kept within 0.0 to 1.0) and the mute turned
// over, each worked out from the file as it is under the lock.
HRESULT UpdateLevelBy(Machine& machine, std::size_t index, float delta);
HRESULT ToggleMute(Machine& machine, std::size_t index);

// The level, mute and endpoint of the session `id`, found again by its ID in
// the file as it is now: kNotFound when it is no longer there. A move needs
// the target endpoint there too.
HRESULT UpdateSessionLevel(Machine& machine, std::wstring_view id, float level);
HRESULT UpdateSessionMute(Machine& machine, std::wstring_view id, bool muted);
HRESULT UpdateSessionEndpoint(Machine& machine, std::wstring_view id, std::wstring_view endpointId);

}  // namespace sim
