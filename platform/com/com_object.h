// Reference counting and QueryInterface for the objects the stand-in hands
// out. A class derives from ComObject<I1, I2, ...> and lists the interfaces
// with their identifiers in the constructor.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <exception>
#include <initializer_list>
#include <new>
#include <string_view>
#include <utility>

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
        if (exposed_ == interfaces_.size()) std::terminate();  // kMostInterfaces is too small
        interfaces_[exposed_++] = {iid, face};
    }

private:
    // Held in the object, so that making one allocates nothing more: one
    // is made for every device an enumeration hands out.
    static constexpr std::size_t kMostInterfaces = 4;

    std::atomic<ULONG> references_{1};
    std::array<std::pair<IID, void*>, kMostInterfaces> interfaces_{};
    std::size_t exposed_ = 0;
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
