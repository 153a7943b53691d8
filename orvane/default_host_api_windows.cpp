#include "host_api.h"

namespace orvane {

const PaHostApiInfo* SnapshotHostApi() {
    const PaHostApiIndex index = Pa_HostApiTypeIdToHostApiIndex(paWASAPI);
    if (index < 0) {
        return nullptr; // this PortAudio was built or started without WASAPI
    }
    return Pa_GetHostApiInfo(index);
}

} // namespace orvane
