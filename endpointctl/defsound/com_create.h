// Creating a COM object the one way every operation does: CoCreateInstance
// for IUnknown, OleRun, then QueryInterface for the interface wanted.
#pragma once

#include "defsound/com_ptr.h"
#include "core_audio/com_api.h"

namespace DefSound {

// The first failing step's HRESULT; `object` stays empty on failure. A step
// that succeeds without handing out an interface counts as E_POINTER.
HRESULT CreateComObject(const CLSID& clsid, const IID& iid, void** object);

template <class Interface>
HRESULT CreateComObject(const CLSID& clsid, const IID& iid, ComPtr<Interface>& object) {
    return CreateComObject(clsid, iid, object.PutVoid());
}

}  // namespace DefSound
