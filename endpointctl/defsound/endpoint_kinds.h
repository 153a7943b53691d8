// The kinds of value an endpoint record holds, with their names: data flows,
// default roles and device states. The numbers are Core Audio's own.
#pragma once

#include <cstdint>

namespace DefSound {

enum class Flow : std::int32_t { Render = 0, Capture = 1, All = 2 };

enum class Role : std::int32_t { Console = 0, Multimedia = 1, Communications = 2 };
inline constexpr Role kRoles[] = {Role::Console, Role::Multimedia, Role::Communications};

// DEVICE_STATE bits; a state mask combines them.
enum DeviceState : std::uint32_t {
    StateActive = 1,
    StateDisabled = 2,
    StateNotPresent = 4,
    StateUnplugged = 8,
};
using StateMask = std::uint32_t;
inline constexpr StateMask kAllStates = StateActive | StateDisabled | StateNotPresent | StateUnplugged;
inline constexpr DeviceState kDeviceStates[] = {StateActive, StateDisabled, StateNotPresent, StateUnplugged};

// "Render", "Capture", "All"; nullptr for a value outside the enumeration.
const wchar_t* FlowName(Flow flow);
// "Active", "Disabled", "NotPresent", "Unplugged".
const wchar_t* StateName(DeviceState state);

}  // namespace DefSound
