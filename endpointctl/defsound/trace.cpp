#include "defsound/trace.h"

#include <array>
#include <cstdint>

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

// The texts of the checkpoints, made when compiling: a listing writes a
// dozen checkpoints for every record it prints.
constexpr std::int32_t kCheckpointsTabled = 1024;
constexpr std::array<TraceText, kCheckpointsTabled> kCheckpointTexts = [] {
    std::array<TraceText, kCheckpointsTabled> texts{};
    for (std::int32_t number = 0; number < kCheckpointsTabled; ++number) texts[number] = TraceText(number);
    return texts;
}();

void WriteTrace(Checkpoint checkpoint) {
    TraceFile* file = OpenedTraceFile();
    if (file == nullptr) return;
    const auto number = static_cast<std::int32_t>(checkpoint);
    if (number >= 0 && number < kCheckpointsTabled) {
        file->Replace(kCheckpointTexts[static_cast<std::size_t>(number)]);
    } else {
        file->Replace(TraceText(number));
    }
}

}  // namespace DefSound
