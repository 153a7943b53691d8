// The trace file: one decimal checkpoint number in the temporary directory,
// rewritten at every checkpoint so that it tells how far the last run came.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace DefSound {

inline constexpr const char* kTraceFileName = "AudioEndPointTrace.err";

void WriteTrace(int checkpoint);

// Platform part, one file per system: the temporary directory (nothing when
// it cannot be determined or is no directory) and the write of the file's
// whole content, which never throws and gives up silently.
std::optional<std::filesystem::path> TemporaryDirectory();
void ReplaceTraceFile(const std::filesystem::path& path, std::string_view content);

}  // namespace DefSound
