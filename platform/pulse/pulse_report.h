// The backend's own line on standard error, said when the audio server
// cannot serve a request: the HRESULT alone would not tell the user why.
#pragma once

#include <string_view>

namespace platform::pulse {

void ReportServerProblem(std::string_view message);

}  // namespace platform::pulse
