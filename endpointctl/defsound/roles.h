// The three default roles with the names and descriptions the commands show.
#pragma once

#include <array>

#include "defsound/endpoint_kinds.h"

namespace DefSound {

struct RoleDescriptor {
    const wchar_t* shortName;
    const wchar_t* name;
    const wchar_t* description;
    Role role;
};

extern const std::array<RoleDescriptor, 3> RoleDescriptors;

// The descriptor of `role`.
const RoleDescriptor& DescriptorOf(Role role);

}  // namespace DefSound
