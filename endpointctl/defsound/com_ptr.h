// Owning pointer to a COM interface: released on every path out of a scope.
#pragma once

#include "defsound/errors.h"
#include "core_audio/com_api.h"

namespace DefSound {

template <class Interface>
class ComPtr {
public:
    ComPtr() = default;
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    ComPtr(ComPtr&& other) noexcept : pointer_(other.pointer_) { other.pointer_ = nullptr; }
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) {
            Reset();
            pointer_ = other.pointer_;
            other.pointer_ = nullptr;
        }
        return *this;
    }
    ~ComPtr() { Reset(); }

    void Reset() {
        if (pointer_ != nullptr) {
            Interface* old = pointer_;
            pointer_ = nullptr;
            old->Release();
        }
    }

    // The address to receive a new interface; whatever was held is released first.
    Interface** Put() {
        Reset();
        return &pointer_;
    }
    void** PutVoid() { return reinterpret_cast<void**>(Put()); }

    Interface* Get() const { return pointer_; }
    explicit operator bool() const { return pointer_ != nullptr; }

    // Calling through a null interface is a failure of the call, never a crash.
    Interface* operator->() const {
        if (pointer_ == nullptr) throw CError(L"Null interface pointer", static_cast<std::int32_t>(0x80004003u), 0);
        return pointer_;
    }

private:
    Interface* pointer_ = nullptr;
};

}  // namespace DefSound
