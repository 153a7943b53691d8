#include "defsound/trace.h"

#include <string>

namespace DefSound {

namespace {

const std::optional<std::filesystem::path>& TraceFilePath() {
    // Computed once per process; a missing temporary directory skips every checkpoint.
    static const std::optional<std::filesystem::path> path = []() -> std::optional<std::filesystem::path> {
        auto directory = TemporaryDirectory();
        if (!directory) return std::nullopt;
        return *directory / kTraceFileName;
    }();
    return path;
}

}  // namespace

void WriteTrace(int checkpoint) {
    const auto& path = TraceFilePath();
    if (!path) return;
    ReplaceTraceFile(*path, std::to_string(checkpoint));
}

}  // namespace DefSound
