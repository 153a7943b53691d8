#ifndef ORVANE_DEVICE_NAMES_H
#define ORVANE_DEVICE_NAMES_H

#include <optional>
#include <string>

namespace orvane {

// Exit status of every failure that carries no error code of its own.
constexpr int kFailureStatus = -1;

// The names of the default input and output devices as the system shows
// them, in UTF-8.
struct DeviceNames {
    std::string input;
    std::string output;
};

// The names, or nothing when the system has no default input or output or
// cannot be asked. `status` receives the exit status: the failure's, or
// the one to end with once the names are written (0 in practice). Each
// build has its own source: PortAudio's WASAPI on Windows, the audio
// server's default source and sink elsewhere.
std::optional<DeviceNames> ReadDefaultDeviceNames(int& status);

} // namespace orvane

#endif
