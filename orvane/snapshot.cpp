/*
 * Reads both default device names before touching the file, so a failed read returns the status it
 * set and leaves the target as it was.
 */
#include "snapshot.h"

#include <optional>

#include "device_names.h"
#include "text_file.h"

namespace orvane {

int WriteDefaultDeviceNames(const std::filesystem::path& target) {
    int status = kFailureStatus;
    const std::optional<DeviceNames> names = ReadDefaultDeviceNames(status);
    if (!names) {
        return status;
    }
    if (!ReplaceTextFile(target, {names->input, names->output})) {
        return kFailureStatus;
    }
    return status;
}

} // namespace orvane
