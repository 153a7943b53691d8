// Keeps exceptions out of COM methods and backend calls, which report
// failures as HRESULTs.
#pragma once

#include <new>

#include "core_audio/com_api.h"

namespace platform {

// Runs `body` (returning an HRESULT) so that no exception crosses a COM
// method: running out of memory is reported as E_OUTOFMEMORY.
template <class Body>
HRESULT Guarded(Body body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace platform
