// The IUnknown of the objects that the audio system calls back: a count of
// references, and QueryInterface answered for the interfaces offered.
#pragma once

#include <atomic>
#include <tuple>

#include "core_audio/com_api.h"
#include "core_audio/identifiers.h"

namespace DefSound {

// One interface a callback object answers for, with its IID.
template <class I, const IID& kIid>
struct Offer {
    using Interface = I;
    static constexpr const IID& kId = kIid;
};

// The first interface offered answers for IUnknown too. Made with one
// reference, the creator's; destroyed when the last is released.
template <class... Offers>
class CallbackObject : public Offers::Interface... {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        using First = typename std::tuple_element_t<0, std::tuple<Offers...>>::Interface;
        *object = IsEqualGUID(iid, CoreAudio::kIidUnknown) ? static_cast<First*>(this) : nullptr;
        ((*object == nullptr && IsEqualGUID(iid, Offers::kId)
              ? static_cast<void>(*object = static_cast<typename Offers::Interface*>(this))
              : static_cast<void>(0)),
         ...);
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
    CallbackObject() = default;
    virtual ~CallbackObject() = default;

private:
    std::atomic<ULONG> references_{1};
};

}  // namespace DefSound
