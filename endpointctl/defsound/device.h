// Endpoint records and the list that one enumeration fills.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace DefSound {

struct CDevice {
    std::wstring id;
    std::wstring description;
    std::wstring iconPath;
    std::wstring name;
    std::wstring guid;
    std::uint32_t state = 0;
    std::int32_t flow = 0;
    std::array<bool, 3> isDefault{};  // indexed by role: console, multimedia, communications

    // Makes this endpoint the default of `role`; only an active endpoint may be.
    void SetDefault(std::int32_t role) const;
    // Shows (true) or hides (false) the endpoint, whatever its state.
    void SetVisibility(bool visible) const;
};

struct CDeviceList {
    CDeviceList(std::uint32_t stateMask, std::int32_t flow) : stateMask(stateMask), flow(flow) {}

    // Enumerates the endpoints of `flow` in the states of `stateMask` and marks
    // the defaults of every role. Throws CError; `devices` is unchanged then.
    void Load();

    std::unique_ptr<std::vector<CDevice>> devices;
    std::uint32_t stateMask;
    std::int32_t flow;  // 0 render, 1 capture, 2 both
};

}  // namespace DefSound
