#ifndef ORVANE_EXIT_STATUS_H
#define ORVANE_EXIT_STATUS_H

#include <portaudio.h>

namespace orvane {

// The exit status for the result of a PortAudio call: 0 for paNoError.
int ExitStatusFor(PaError error);

} // namespace orvane

#endif
