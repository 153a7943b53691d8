// The steps of CDeviceList::Load, on an enumerator the caller created.
#pragma once

#include <cstdint>
#include <vector>

#include "defsound/device.h"
#include "platform/com_api.h"

namespace DefSound {

// Fills `devices` with one record per endpoint of `flow` in the states of
// `stateMask`, in the collection's order, with no default marked.
void EnumerateDevices(IMMDeviceEnumerator& enumerator, std::uint32_t stateMask, std::int32_t flow,
                      std::vector<CDevice>& devices);

// Marks the record that is the default endpoint of `role` for `flow` (0 or 1).
void MarkDefaultDevice(IMMDeviceEnumerator& enumerator, std::int32_t role, std::int32_t flow,
                       std::vector<CDevice>& devices);

}  // namespace DefSound
