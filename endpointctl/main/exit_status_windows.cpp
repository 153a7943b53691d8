// A Windows exit code holds the full 32-bit HRESULT, so the error's code is
// the status as it is and nothing is printed.
#include "main/exit_status.h"

int ExitStatusForLayerError(const DefSound::CError& error) { return error.code; }
