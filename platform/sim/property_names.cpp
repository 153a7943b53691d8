#include "property_names.h"

#include "defsound/com_identifiers.h"

namespace sim {

const std::array<PropertyName, 4>& PropertyNames() {
    static const std::array<PropertyName, 4> names = {{
        {"DeviceDesc", &DefSound::kPkeyDeviceDesc},
        {"FriendlyName", &DefSound::kPkeyFriendlyName},
        {"AudioEndpoint_GUID", &DefSound::kPkeyAudioEndpointGuid},
        {"IconPath", &DefSound::kPkeyDeviceClassIconPath},
    }};
    return names;
}

std::string_view PropertyNameOf(const PROPERTYKEY& key) {
    for (const auto& entry : PropertyNames())
        if (DefSound::SameKey(*entry.key, key)) return entry.name;
    return {};
}

}  // namespace sim
