/*
 * Writes a prefixed error line to standard error, and turns a context's last libpulse error code
 * into its text.
 */
#include "pulse_report.h"

#include <unistd.h>

#include <cerrno>
#include <string>

#include <pulse/error.h>

namespace platform::pulse {

void ReportServerProblem(std::string_view message) {
    // Bytes straight to the descriptor, as the program's own error lines go.
    std::string line = "endpointctl: ";
    line += message;
    line += '\n';
    std::size_t done = 0;
    // Loops because write may take only part of the line; an interrupted call is retried, and any
    // other error or a zero count drops the rest.
    while (done < line.size()) {
        ssize_t written = ::write(STDERR_FILENO, line.data() + done, line.size() - done);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        done += static_cast<std::size_t>(written);
    }
}

std::string ContextError(pa_context* context) {
    const char* text = pa_strerror(pa_context_errno(context));
    return text != nullptr ? text : "unknown error";
}

}  // namespace platform::pulse
