#ifndef ORVANE_TEXT_FILE_H
#define ORVANE_TEXT_FILE_H

#include <filesystem>
#include <string>
#include <vector>

namespace orvane {

// Replaces the file at `target` with `lines`, joined by the system's line
// end (CR LF on Windows, LF elsewhere), without a line end after the last.
//
// The lines go into a new file beside the target, which is renamed over it
// only once everything was written and closed: readers see the old content
// or the new one, never a part, and a failed write leaves the old file as
// it was. A target that is a symbolic link is written through to the file
// it points to. A target that exists but is not a regular file (a
// directory, a device, a pipe) is never replaced. False on any failure.
bool ReplaceTextFile(const std::filesystem::path& target, const std::vector<std::string>& lines);

} // namespace orvane

#endif
