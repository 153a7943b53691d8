#include "device_names.h"

#include <portaudio.h>

namespace orvane {
namespace {

// WASAPI's host API, or null when this PortAudio was built or started
// without it.
const PaHostApiInfo* WasapiHostApi() {
    const PaHostApiIndex index = Pa_HostApiTypeIdToHostApiIndex(paWASAPI);
    return index < 0 ? nullptr : Pa_GetHostApiInfo(index);
}

// The name exactly as PortAudio gives it (UTF-8 bytes, no conversion).
bool DeviceName(PaDeviceIndex device, std::string& name) {
    const PaDeviceInfo* info = device == paNoDevice ? nullptr : Pa_GetDeviceInfo(device);
    if (info == nullptr || info->name == nullptr) {
        return false;
    }
    name = info->name;
    return true;
}

} // namespace

// A Windows exit code holds the whole PaError, so PortAudio's own errors
// are the status.
std::optional<DeviceNames> ReadDefaultDeviceNames(int& status) {
    const PaError initialised = Pa_Initialize();
    if (initialised != paNoError) {
        status = initialised;
        return std::nullopt;
    }
    DeviceNames names;
    const PaHostApiInfo* input = WasapiHostApi();
    const PaHostApiInfo* output = WasapiHostApi();
    const bool found = input != nullptr && output != nullptr &&
                       DeviceName(input->defaultInputDevice, names.input) &&
                       DeviceName(output->defaultOutputDevice, names.output);
    const PaError terminated = Pa_Terminate();
    if (!found) {
        status = kFailureStatus;
        return std::nullopt;
    }
    status = terminated;
    return names;
}

} // namespace orvane
