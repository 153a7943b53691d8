#pragma once

#include <array>
#include <cstdint>

namespace DefSound {

struct RoleDescriptor {
    const wchar_t* shortName;
    const wchar_t* name;
    const wchar_t* description;
    std::int32_t role;
};

extern const std::array<RoleDescriptor, 3> RoleDescriptors;

}  // namespace DefSound
