#include "host_api.h"

namespace orvane {

// WASAPI exists only on Windows; elsewhere the devices the user set up as
// defaults are those of PortAudio's default host API.
const PaHostApiInfo* SnapshotHostApi() {
    const PaHostApiIndex index = Pa_GetDefaultHostApi();
    if (index < 0) {
        return nullptr; // a PaError: PortAudio has no host API at all
    }
    return Pa_GetHostApiInfo(index);
}

} // namespace orvane
