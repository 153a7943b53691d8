// Application audio sessions on the server: a session is a stream, a sink
// input (played) or a source output (recorded), on the sink or source it is
// connected to. Its ID is "sink-input:N" or "source-output:N", N being the
// server's index of the stream, which is not reused while the server runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/audio_system.h"
#include "pulse_connection.h"

namespace platform::pulse {

// The streams of every sink and source, in the order of the endpoints
// (sinks, then sources, each by the server's index, the order it lists them
// in) and, on one endpoint, in the server's order of streams; of the
// endpoint named `endpoint` alone when it is not empty. Only the endpoints
// that hold streams are read, so the cost follows the streams, not the
// machine. False, with `error` set, when a query fails.
bool ReadServerSessions(Connection& connection, std::string_view endpoint, std::vector<AudioSession>& sessions,
                        std::string& error);

enum class SessionChangeResult { Done, NotFound, Failed };

// Failed leaves the reason in `error`; NotFound is a session (or, for a
// move, a target) the server does not have.
SessionChangeResult SetServerSessionLevel(Connection& connection, std::wstring_view id, float level,
                                          std::string& error);
SessionChangeResult SetServerSessionMute(Connection& connection, std::wstring_view id, bool muted, std::string& error);
SessionChangeResult MoveServerSession(Connection& connection, std::wstring_view id, const std::string& endpoint,
                                      std::string& error);

}  // namespace platform::pulse
