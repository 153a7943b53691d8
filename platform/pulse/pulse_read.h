// The reads of the server, each shaped by what the caller asks and made in
// one exchange, with all its queries in flight at once.
#pragma once

#include <string>

#include "core_audio/com_api.h"
#include "pulse_connection.h"
#include "pulse_endpoint.h"

namespace platform::pulse {

enum class ReadResult { Found, NotFound, Failed };

// The sinks (eRender), the sources (eCapture) or both (eAll), and the
// defaults. False, with `error` set, when a query fails.
bool ReadServer(Connection& connection, EDataFlow flow, Snapshot& server, std::string& error);

// The sink or source with exactly this name. A name the server does not
// know, or cannot take as a name, is NotFound; Failed sets `error`.
ReadResult ReadServerEndpoint(Connection& connection, const std::string& name, Endpoint& endpoint,
                              std::string& error);

// The server's default sink (eRender) or source (eCapture): the server's
// word of which it is, then that one.
ReadResult ReadServerDefault(Connection& connection, EDataFlow flow, Endpoint& endpoint, std::string& error);

}  // namespace platform::pulse
