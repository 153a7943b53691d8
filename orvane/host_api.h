#ifndef ORVANE_HOST_API_H
#define ORVANE_HOST_API_H

#include <portaudio.h>

namespace orvane {

// The host API whose default devices are written, or null when PortAudio
// does not offer it. Call only while PortAudio is initialised.
const PaHostApiInfo* SnapshotHostApi();

} // namespace orvane

#endif
