// The endpoint properties a machine file can give, by the names the file
// uses, and the property keys they answer to.
#pragma once

#include <array>
#include <string_view>

#include "core_audio/com_api.h"

namespace sim {

struct PropertyName {
    std::string_view name;
    const PROPERTYKEY* key;
};

const std::array<PropertyName, 4>& PropertyNames();

// The file's name for `key`, or an empty view for a key the machine lacks.
std::string_view PropertyNameOf(const PROPERTYKEY& key);

}  // namespace sim
