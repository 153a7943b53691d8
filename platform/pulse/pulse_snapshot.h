// Reads the server's sinks, sources and defaults over one connection, with
// all three queries in flight at once.
#pragma once

#include <functional>
#include <string>

#include <pulse/context.h>

#include "pulse_connection.h"
#include "pulse_endpoint.h"

namespace platform::pulse {

// False, with connection.Error() set, when any query fails or the
// connection breaks or times out; `snapshot` is then incomplete.
bool TakeSnapshot(Connection& connection, Snapshot& snapshot);

// The same queries on a context driven by someone else's loop: `done` is
// called once, from that loop, with the snapshot or with why it failed.
// False when the queries could not be sent; `done` is then never called.
// Queries still pending when the context goes are dropped with it.
using SnapshotDone = std::function<void(bool ok, Snapshot&& snapshot, const std::string& error)>;
bool QuerySnapshot(pa_context* context, SnapshotDone done);

}  // namespace platform::pulse
