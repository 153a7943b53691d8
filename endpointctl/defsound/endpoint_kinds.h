// The kinds of value an endpoint record holds, with their names: data flows,
// default roles and device states. The numbers are Core Audio's own. Each
// enumeration has one name table, which the options read and the output
// prints (the roles' is RoleDescriptors, in roles.h).
#pragma once

#include <cstdint>
#include <string>

namespace DefSound {

template <class Enumeration>
struct EnumName {
    const wchar_t* name;
    Enumeration value;
};

enum class Flow : std::int32_t { Render = 0, Capture = 1, All = 2 };
inline constexpr EnumName<Flow> kFlowNames[] = {{L"Render", Flow::Render}, {L"Capture", Flow::Capture},
                                                {L"All", Flow::All}};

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
// In the order a combined state lists them.
inline constexpr EnumName<DeviceState> kStateNames[] = {{L"Active", StateActive},
                                                        {L"Disabled", StateDisabled},
                                                        {L"NotPresent", StateNotPresent},
                                                        {L"Unplugged", StateUnplugged}};

// "Render", "Capture", "All"; nullptr for a value outside the enumeration.
const wchar_t* FlowName(Flow flow);
// The names of the set state bits joined by " | ", in table order; unknown bits
// are left out.
std::wstring StateFlagsText(StateMask state);

}  // namespace DefSound
