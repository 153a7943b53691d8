// The properties of one endpoint, as IPropertyStore::GetValue hands them out.
// An endpoint can hold only the keys the system knows (FriendlyName,
// DeviceDesc, AudioEndpoint_GUID, DeviceClass_IconPath), so they are kept
// in place, and all their texts in one buffer: an endpoint's properties then
// cost one heap block, not one per text and one more for the list.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core_audio/com_api.h"

namespace platform {

// One property value; a text is a view into the properties that hold it,
// valid while they are neither changed nor destroyed.
struct PropertyValue {
    enum class Kind : std::uint8_t { Empty, Text, Number };
    Kind kind = Kind::Empty;
    std::wstring_view text;    // VT_LPWSTR
    std::uint32_t number = 0;  // VT_UI4
};

class EndpointProperties {
public:
    // The value of `key`: Kind::Empty for a key not held, as on Windows.
    PropertyValue Find(const PROPERTYKEY& key) const;

    // Setting a key the system does not know does nothing: it could never
    // be read but as empty. A key set again leaves its old text unused in
    // the buffer, which lives no longer than the endpoint.
    void SetText(const PROPERTYKEY& key, std::wstring_view text);
    // The text decoded from UTF-8 (platform/utf8.h) straight into the buffer.
    void SetUtf8Text(const PROPERTYKEY& key, std::string_view utf8);
    void SetNumber(const PROPERTYKEY& key, std::uint32_t number);

    // Makes room for texts of `length` characters in all, so that setting
    // them allocates once.
    void Reserve(std::size_t length) { texts_.reserve(length); }

private:
    // Offsets, not pointers, so that copies and moves keep pointing into
    // their own buffer.
    struct Slot {
        std::uint32_t offset = 0;
        std::uint32_t length = 0;
        std::uint32_t number = 0;
        PropertyValue::Kind kind = PropertyValue::Kind::Empty;
    };
    static constexpr std::size_t kKeyCount = 4;

    // The slot of `key`; nullptr for a key the system does not know.
    Slot* SlotOf(const PROPERTYKEY& key);
    const Slot* SlotOf(const PROPERTYKEY& key) const;
    // Marks the text from `offset` to the end of the buffer as the text of `slot`.
    void TakeTextFrom(Slot& slot, std::size_t offset);

    std::array<Slot, kKeyCount> slots_{};
    std::wstring texts_;
};

}  // namespace platform
