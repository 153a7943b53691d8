// Makes the sink or source with this exact name the default of its flow.
#pragma once

#include <string>

#include "pulse_connection.h"

namespace platform::pulse {

enum class SetDefaultResult { Done, NotFound, Failed };

// Failed leaves the reason in `error`.
SetDefaultResult SetServerDefault(Connection& connection, const std::string& name, std::string& error);

}  // namespace platform::pulse
