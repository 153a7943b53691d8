#include "snapshot.h"

#include <optional>
#include <string>

#include <portaudio.h>

#include "exit_status.h"
#include "host_api.h"

namespace orvane {
namespace {

PaDeviceIndex DefaultInputDevice() {
    const PaHostApiInfo* hostApi = SnapshotHostApi();
    return hostApi != nullptr ? hostApi->defaultInputDevice : paNoDevice;
}

PaDeviceIndex DefaultOutputDevice() {
    const PaHostApiInfo* hostApi = SnapshotHostApi();
    return hostApi != nullptr ? hostApi->defaultOutputDevice : paNoDevice;
}

// The name exactly as PortAudio gives it (UTF-8 bytes, no conversion).
std::optional<std::string> DeviceName(PaDeviceIndex device) {
    const PaDeviceInfo* info = Pa_GetDeviceInfo(device);
    if (info == nullptr || info->name == nullptr) {
        return std::nullopt;
    }
    return std::string(info->name);
}

// True only when the file was opened, written and closed without error.
bool WriteNames(const OutputFile& file, const std::string& inputName,
                const std::string& outputName) {
    std::ofstream stream;
    file.OpenForWriting(stream);
    if (!stream.is_open()) {
        return false;
    }
    stream << inputName << '\n' << outputName;
    // Closing flushes; a failed write or close leaves the stream failed.
    stream.close();
    return !stream.fail();
}

} // namespace

int WriteDefaultDeviceNames(const OutputFile& file) {
    const PaError initialised = Pa_Initialize();
    if (initialised != paNoError) {
        return ExitStatusFor(initialised);
    }

    const PaDeviceIndex input = DefaultInputDevice();
    const PaDeviceIndex output = DefaultOutputDevice();
    bool written = false;
    if (input != paNoDevice && output != paNoDevice) {
        // Both names are taken before the file is opened, so that a device
        // PortAudio cannot describe leaves an existing file as it was.
        const std::optional<std::string> inputName = DeviceName(input);
        const std::optional<std::string> outputName = DeviceName(output);
        written = inputName && outputName && WriteNames(file, *inputName, *outputName);
    }

    const PaError terminated = Pa_Terminate();
    if (!written) {
        return kFailureStatus;
    }
    return ExitStatusFor(terminated);
}

} // namespace orvane
