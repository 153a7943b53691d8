// Makes a sink or source the server's default, whichever has the name.
#pragma once

#include <string>

#include "pulse_connection.h"

namespace platform::pulse {

enum class SetDefaultResult { Done, NotFound, Failed };

// Failed leaves the reason in connection.Error().
SetDefaultResult SetServerDefault(Connection& connection, const std::string& name);

}  // namespace platform::pulse
