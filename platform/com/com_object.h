// Reference counting and QueryInterface for the objects the stand-in hands
// out. A class derives from ComObject<I1, I2, ...> and lists the interfaces
// with their identifiers in the constructor.
#pragma once

#include <atomic>
#include <cstring>
#include <cwchar>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "core_audio/com_api.h"
#include "platform/guarded.h"

namespace platform {

inline constexpr IID kIidUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
inline constexpr IID kIidRunnableObject = {
    0x00000126, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

template <class Primary, class... Others>
class ComObject : public Primary, public Others... {
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (iid == kIidUnknown) {
            *object = static_cast<Primary*>(this);
        } else {
            for (std::size_t i = 0; i < exposed_; ++i) {
                if (interfaces_[i].first == iid) {
                    *object = interfaces_[i].second;
                    break;
                }
            }
            for (std::size_t i = 0; *object == nullptr && i < moreInterfaces_.size(); ++i) {
                if (moreInterfaces_[i].first == iid) *object = moreInterfaces_[i].second;
            }
        }
        if (*object == nullptr) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
    ULONG STDMETHODCALLTYPE Release() override {
        ULONG left = --references_;
        if (left == 0) delete this;
        return left;
    }

protected:
    ComObject() = default;
    virtual ~ComObject() = default;
    // Makes QueryInterface answer `iid` with `face` (a pointer to one of the
    // bases, cast by the caller).
    void Expose(const IID& iid, void* face) {
        if (exposed_ < std::size(interfaces_)) {
            interfaces_[exposed_++] = {iid, face};
        } else {
            moreInterfaces_.emplace_back(iid, face);
        }
    }

private:
    std::atomic<ULONG> references_{1};
    // Objects are made by the hundred in a listing and expose a few
    // interfaces each: those are held in place, without an allocation.
    std::pair<IID, void*> interfaces_[4] = {};
    std::size_t exposed_ = 0;
    std::vector<std::pair<IID, void*>> moreInterfaces_;
};

// Hands `iid` of a newly made `object` to the caller and drops the maker's reference.
template <class Object>
HRESULT HandOver(Object* object, REFIID iid, void** result) {
    const HRESULT hr = object->QueryInterface(iid, result);
    object->Release();
    return hr;
}

// A copy of `text` in CoTaskMemAlloc memory, as GetId and string properties
// return it; the caller frees it with CoTaskMemFree.
inline wchar_t* CoTaskStringCopy(std::wstring_view text) {
    auto* copy = static_cast<wchar_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(wchar_t)));
    if (copy == nullptr) return nullptr;
    if (!text.empty()) std::memcpy(copy, text.data(), text.size() * sizeof(wchar_t));
    copy[text.size()] = L'\0';
    return copy;
}

}  // namespace platform
