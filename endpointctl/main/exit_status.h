// How an endpoint-layer error becomes the process's exit status. Windows
// keeps the full 32-bit code silently; a POSIX status holds 8 bits, so there
// an HRESULT is reported on standard error and the status is 1.
#pragma once

#include "defsound/errors.h"

int ExitStatusForLayerError(const DefSound::CError& error);
