#include "exit_status.h"

#include "snapshot.h"

namespace orvane {

// An exit status keeps only 8 bits, so a negative PaError could read as
// success (-9984 becomes 0); every error ends with the failure status.
int ExitStatusFor(PaError error) {
    return error == paNoError ? 0 : kFailureStatus;
}

} // namespace orvane
