#include "platform/audio_system.h"

#include "core_audio/identifiers.h"

namespace platform {

const PropertyValue* Endpoint::Find(const PROPERTYKEY& key) const {
    for (const Property& property : properties)
        if (CoreAudio::SameKey(property.key, key)) return &property.value;
    return nullptr;
}

}  // namespace platform
