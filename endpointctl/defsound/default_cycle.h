// Which endpoint "the next one" or "the previous one" is, for switching the
// default of a role with one key.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "defsound/device.h"
#include "defsound/endpoint_kinds.h"

namespace DefSound {

enum class CycleDirection { Next, Previous };

// The active record that follows (or precedes) the current default of `role`
// in the cycle, wrapping around. The cycle is every record of `devices` in
// list order or, when `among` is given, the records with those IDs in the
// order given, IDs that are missing or not active skipped. Without a current
// default in the cycle, Next starts at its first record and Previous at its
// last. Null when the cycle is empty.
const CDevice* PickCycleTarget(const std::vector<CDevice>& devices, Role role, CycleDirection direction,
                               const std::optional<std::vector<std::wstring>>& among);

}  // namespace DefSound
