#include "defsound/trace.h"

#include <charconv>

namespace DefSound {

namespace {

TraceFile* OpenedTraceFile() {
    // Opened on the first checkpoint and kept for the run: a missing
    // temporary directory or a file that cannot be opened safely skips
    // every checkpoint. Never closed: the system does that at exit, and
    // checkpoints written while static objects are destroyed still land.
    static TraceFile* const file = []() -> TraceFile* {
        const auto directory = TemporaryDirectory();
        if (!directory) return nullptr;
        return OpenTraceFile(*directory / kTraceFileName).release();
    }();
    return file;
}

}  // namespace

void WriteTrace(Checkpoint checkpoint) {
    TraceFile* file = OpenedTraceFile();
    if (file == nullptr) return;
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, static_cast<std::int32_t>(checkpoint)).ptr;
    file->Replace(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace DefSound
