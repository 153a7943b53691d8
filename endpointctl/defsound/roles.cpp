#include "defsound/roles.h"

namespace DefSound {

const std::array<RoleDescriptor, 3> RoleDescriptors = {{
    {L"CON", L"Console", L"system notification sounds and voice commands", 0},
    {L"MMEDIA", L"Multimedia", L"multimedia", 1},
    {L"VOICE", L"Communications", L"voice communications", 2},
}};

}  // namespace DefSound
