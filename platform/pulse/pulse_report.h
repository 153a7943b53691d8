// The backend's own line on standard error, said when the audio server
// cannot serve a request: the HRESULT alone would not tell the user why.
#pragma once

#include <string>
#include <string_view>

#include <pulse/context.h>

namespace platform::pulse {

void ReportServerProblem(std::string_view message);

// The server's reason for the last failure on `context`, as libpulse words it.
std::string ContextError(pa_context* context);

}  // namespace platform::pulse
