// Endpoint records and the list that one enumeration fills.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "defsound/endpoint_kinds.h"

namespace DefSound {

struct CDevice {
    std::wstring id;
    std::wstring description;
    std::wstring iconPath;
    std::wstring name;
    std::wstring guid;
    StateMask state = 0;
    Flow flow = Flow::Render;
    std::array<bool, 3> isDefault{};  // indexed by Role

    bool IsDefault(Role role) const { return isDefault[static_cast<std::size_t>(role)]; }
    // Makes this endpoint the default of `role`; only an active endpoint may be.
    void SetDefault(Role role) const;
    // Shows (true) or hides (false) the endpoint, whatever its state.
    void SetVisibility(bool visible) const;
};

struct CDeviceList {
    CDeviceList(StateMask stateMask, Flow flow) : stateMask(stateMask), flow(flow) {}

    // Enumerates the endpoints of `flow` in the states of `stateMask` and marks
    // the defaults of every role. Throws CError; `devices` is unchanged then.
    // A default that cannot be looked up is left unmarked and its role noted
    // in `failedRoleLookups`, once for each failed lookup, in order.
    void Load();

    std::unique_ptr<std::vector<CDevice>> devices;
    std::vector<Role> failedRoleLookups;
    StateMask stateMask;
    Flow flow;  // Render, Capture or All
};

}  // namespace DefSound
