/*
 * Pairs the machine file's property names with their property keys in a fixed table built once on
 * first use, and looks a key's name up by linear search.
 */
#include "property_names.h"

#include "core_audio/identifiers.h"

namespace sim {

const std::array<PropertyName, 4>& PropertyNames() {
    static const std::array<PropertyName, 4> names = {{
        {"DeviceDesc", &CoreAudio::kPkeyDeviceDesc},
        {"FriendlyName", &CoreAudio::kPkeyFriendlyName},
        {"AudioEndpoint_GUID", &CoreAudio::kPkeyAudioEndpointGuid},
        {"IconPath", &CoreAudio::kPkeyDeviceClassIconPath},
    }};
    return names;
}

std::string_view PropertyNameOf(const PROPERTYKEY& key) {
    for (const auto& entry : PropertyNames())
        if (CoreAudio::SameKey(*entry.key, key)) return entry.name;
    return {};
}

}  // namespace sim
