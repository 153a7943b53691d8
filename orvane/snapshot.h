#ifndef ORVANE_SNAPSHOT_H
#define ORVANE_SNAPSHOT_H

#include <filesystem>

namespace orvane {

// Writes the name of the default input device, a line end and the name of
// the default output device into the file at `target`, and returns the
// exit status. The file is touched only once both names are known.
int WriteDefaultDeviceNames(const std::filesystem::path& target);

} // namespace orvane

#endif
