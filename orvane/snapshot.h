#ifndef ORVANE_SNAPSHOT_H
#define ORVANE_SNAPSHOT_H

#include "output_file.h"

namespace orvane {

// Exit status of every failure that carries no PortAudio error of its own.
constexpr int kFailureStatus = -1;

// Writes the name of the default input device, a line end and the name of
// the default output device into `file`, and returns the exit status.
// The file is opened only once both devices are known.
int WriteDefaultDeviceNames(const OutputFile& file);

} // namespace orvane

#endif
