#include "defsound/trace.h"

#include <charconv>

namespace DefSound {

namespace {

// Kept out of WriteTrace, which runs a dozen times for every listed record:
// inlined, the path's set-up would cost every call a larger frame.
[[gnu::noinline]] TraceFile* OpenForThisRun() {
    const auto directory = TemporaryDirectory();
    if (!directory) return nullptr;
    return OpenTraceFile(*directory / kTraceFileName).release();
}

TraceFile* OpenedTraceFile() {
    // Opened on the first checkpoint and kept for the run: a missing
    // temporary directory or a file that cannot be opened safely skips
    // every checkpoint. Never closed: the system does that at exit, and
    // checkpoints written while static objects are destroyed still land.
    static TraceFile* const file = OpenForThisRun();
    return file;
}

}  // namespace

void WriteTrace(Checkpoint checkpoint) {
    TraceFile* file = OpenedTraceFile();
    if (file == nullptr) return;
    file->Replace(TraceText(static_cast<std::int32_t>(checkpoint)));
}

}  // namespace DefSound
