/*
 * Creates a COM object in three steps, CoCreateInstance for IUnknown, OleRun, then QueryInterface,
 * stopping at the first failure.
 */
#include "defsound/com_create.h"

#include "core_audio/identifiers.h"

namespace DefSound {

HRESULT CreateComObject(const CLSID& clsid, const IID& iid, void** object) {
    *object = nullptr;
    ComPtr<IUnknown> unknown;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, CoreAudio::kIidUnknown, unknown.PutVoid());
    if (FAILED(hr)) return hr;
    if (!unknown) return E_POINTER;
    hr = OleRun(unknown.Get());
    if (FAILED(hr)) return hr;
    hr = unknown->QueryInterface(iid, object);
    if (FAILED(hr)) {
        *object = nullptr;
        return hr;
    }
    // A successful QueryInterface that hands back null still counts as E_POINTER.
    return *object == nullptr ? E_POINTER : hr;
}

}  // namespace DefSound
