// Reads the server's sinks, sources and defaults over one connection, with
// all three queries in flight at once.
#pragma once

#include "pulse_connection.h"
#include "pulse_endpoint.h"

namespace platform::pulse {

// False, with connection.Error() set, when any query fails or the
// connection breaks or times out; `snapshot` is then incomplete.
bool TakeSnapshot(Connection& connection, Snapshot& snapshot);

}  // namespace platform::pulse
