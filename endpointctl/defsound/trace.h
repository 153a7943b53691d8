// The trace file: one decimal checkpoint number in the temporary directory,
// rewritten at every checkpoint so that it tells how far the last run came.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>

#include "defsound/checkpoints.h"

namespace DefSound {

inline constexpr const char* kTraceFileName = "AudioEndPointTrace.err";

void WriteTrace(Checkpoint checkpoint);

// Platform part, one file per system. The file is opened once per run and
// kept open; each checkpoint then replaces its whole content. A process that
// ends at any moment, killed included, leaves the last content written.
class TraceFile {
public:
    virtual ~TraceFile() = default;
    // Never throws; a failed write is lost silently.
    virtual void Replace(std::string_view content) = 0;
};

// The temporary directory; nothing when it cannot be determined or is no directory.
std::optional<std::filesystem::path> TemporaryDirectory();
// Nothing when the file cannot be opened safely: the run then goes without a trace.
std::unique_ptr<TraceFile> OpenTraceFile(const std::filesystem::path& path);

}  // namespace DefSound
