// The COM runtime calls of the stand-in: apartment bookkeeping, class
// creation through the class table, OleRun and task memory.
#include <new>

#include "com_object.h"
#include "core_audio/com_api.h"
#include "objects.h"

namespace {
thread_local bool apartmentInitialised = false;
}

HRESULT CoInitializeEx(void*, DWORD) {
    if (apartmentInitialised) return S_FALSE;
    apartmentInitialised = true;
    return S_OK;
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD, REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return platform::CreateClassInstance(clsid, iid, object);
}

HRESULT OleRun(IUnknown* object) {
    if (object == nullptr) return E_INVALIDARG;
    void* runnable = nullptr;
    if (FAILED(object->QueryInterface(platform::kIidRunnableObject, &runnable)) || runnable == nullptr)
        return S_OK;  // Objects that are not runnable are running already.
    auto* face = static_cast<IRunnableObject*>(runnable);
    HRESULT hr = face->Run(nullptr);
    face->Release();
    return hr;
}

// The program's own heap, as for its other small blocks: an ID or a text
// handed out for every endpoint read is one of those.
void* CoTaskMemAlloc(std::size_t size) { return ::operator new(size, std::nothrow); }

void CoTaskMemFree(void* memory) { ::operator delete(memory); }

HRESULT PropVariantClear(PROPVARIANT* value) {
    if (value == nullptr) return E_INVALIDARG;
    if (value->vt == VT_LPWSTR) CoTaskMemFree(value->pwszVal);
    value->vt = VT_EMPTY;
    value->pwszVal = nullptr;
    return S_OK;
}
