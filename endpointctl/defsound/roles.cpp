/*
 * Holds the table of the three default roles that the commands show.
 */
#include "defsound/roles.h"

namespace DefSound {

const std::array<RoleDescriptor, 3> RoleDescriptors = {{
    {L"CON", L"Console", L"system notification sounds and voice commands", Role::Console},
    {L"MMEDIA", L"Multimedia", L"multimedia", Role::Multimedia},
    {L"VOICE", L"Communications", L"voice communications", Role::Communications},
}};

// Indexes by the enum's value, so the table's entries must stay in the order of Role's values.
const RoleDescriptor& DescriptorOf(Role role) { return RoleDescriptors[static_cast<std::size_t>(role)]; }

}  // namespace DefSound
