#include "exit_status.h"

namespace orvane {

// A Windows exit code holds the whole PaError.
int ExitStatusFor(PaError error) {
    return error;
}

} // namespace orvane
