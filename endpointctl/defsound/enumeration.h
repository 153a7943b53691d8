// The steps of CDeviceList::Load, on an enumerator the caller created.
#pragma once

#include <vector>

#include "core_audio/com_api.h"
#include "defsound/device.h"

namespace DefSound {

// Fills `devices` with one record per endpoint of `flow` in the states of
// `stateMask`, in the collection's order, with no default marked.
void EnumerateDevices(IMMDeviceEnumerator& enumerator, StateMask stateMask, Flow flow,
                      std::vector<CDevice>& devices);

// Fills `record` from one endpoint's device, with no default marked.
void ReadDeviceRecord(IMMDevice& device, CDevice& record);

// Marks the record that is the default endpoint of `role` for `flow` (Render
// or Capture).
void MarkDefaultDevice(IMMDeviceEnumerator& enumerator, Role role, Flow flow, std::vector<CDevice>& devices);

}  // namespace DefSound
