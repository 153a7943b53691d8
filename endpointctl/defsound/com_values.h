// Owners for the two kinds of memory COM calls hand back: task-allocated
// strings and property values.
#pragma once

#include <cstring>

#include "core_audio/com_api.h"

namespace DefSound {

class CoTaskString {
public:
    CoTaskString() = default;
    CoTaskString(const CoTaskString&) = delete;
    CoTaskString& operator=(const CoTaskString&) = delete;
    ~CoTaskString() { CoTaskMemFree(text_); }

    LPWSTR* Put() {
        CoTaskMemFree(text_);
        text_ = nullptr;
        return &text_;
    }
    const wchar_t* Get() const { return text_; }

private:
    LPWSTR text_ = nullptr;
};

class PropertyValue {
public:
    PropertyValue() { std::memset(&value_, 0, sizeof value_); }
    PropertyValue(const PropertyValue&) = delete;
    PropertyValue& operator=(const PropertyValue&) = delete;
    ~PropertyValue() { PropVariantClear(&value_); }

    PROPVARIANT* Put() { return &value_; }
    const PROPVARIANT& Get() const { return value_; }

private:
    PROPVARIANT value_;
};

}  // namespace DefSound
