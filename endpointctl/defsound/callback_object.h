// IUnknown for the objects this layer hands the audio system to call back:
// a count safe across the system's threads, deletion at the last release,
// and QueryInterface over the interfaces that the object's Find names.
#pragma once

#include <atomic>

#include "core_audio/com_api.h"

namespace DefSound {

template <class... Interfaces>
class CallbackObject : public Interfaces... {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = Find(iid);
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        const ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    // Only Release deletes.
    virtual ~CallbackObject() = default;
    // The interface pointer for `iid` (IUnknown included), or null.
    virtual void* Find(REFIID iid) = 0;

private:
    std::atomic<ULONG> references_{1};
};

}  // namespace DefSound
