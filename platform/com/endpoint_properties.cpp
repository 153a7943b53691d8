/*
 * Keeps an endpoint's few properties in fixed slots, one for each known key. Every text is
 * appended to one shared buffer, and its slot records the text's offset and length there. Setting
 * a key again appends anew rather than reusing the old text, so through these setters the buffer
 * only grows. Reads build a view from the current buffer and the slot's offset.
 */
#include "platform/endpoint_properties.h"

#include <iterator>

#include "core_audio/identifiers.h"
#include "platform/utf8.h"

namespace platform {

namespace {

// The keys an endpoint can hold, in the order of its slots.
const PROPERTYKEY* const kKeys[] = {
    &CoreAudio::kPkeyFriendlyName,
    &CoreAudio::kPkeyDeviceDesc,
    &CoreAudio::kPkeyAudioEndpointGuid,
    &CoreAudio::kPkeyDeviceClassIconPath,
};

}  // namespace

const EndpointProperties::Slot* EndpointProperties::SlotOf(const PROPERTYKEY& key) const {
    // Keeps the key table and the number of slots in step: slot i belongs to kKeys[i].
    static_assert(std::size(kKeys) == kKeyCount);
    // A linear search; a key the endpoint does not hold yields null, which every setter and Find
    // treat as nothing to do.
    for (std::size_t i = 0; i < kKeyCount; ++i)
        if (CoreAudio::SameKey(*kKeys[i], key)) return &slots_[i];
    return nullptr;
}

EndpointProperties::Slot* EndpointProperties::SlotOf(const PROPERTYKEY& key) {
    // Reuses the const lookup rather than repeating the search.
    return const_cast<Slot*>(static_cast<const EndpointProperties&>(*this).SlotOf(key));
}

PropertyValue EndpointProperties::Find(const PROPERTYKEY& key) const {
    const Slot* slot = SlotOf(key);
    if (slot == nullptr) return {};
    PropertyValue value;
    value.kind = slot->kind;
    if (slot->kind == PropertyValue::Kind::Text)
        value.text = std::wstring_view(texts_.data() + slot->offset, slot->length);
    // For a text slot this copies the 0 that TakeTextFrom wrote.
    value.number = slot->number;
    return value;
}

void EndpointProperties::TakeTextFrom(Slot& slot, std::size_t offset) {
    slot.kind = PropertyValue::Kind::Text;
    slot.offset = static_cast<std::uint32_t>(offset);
    // The offset was taken before the append, so the length is the number of characters appended:
    // with 2 in the buffer and "cd" appended, offset 2 and length 2.
    slot.length = static_cast<std::uint32_t>(texts_.size() - offset);
    slot.number = 0;
}

void EndpointProperties::SetText(const PROPERTYKEY& key, std::wstring_view text) {
    Slot* slot = SlotOf(key);
    if (slot == nullptr) return;
    const std::size_t offset = texts_.size();
    texts_.append(text);
    TakeTextFrom(*slot, offset);
}

void EndpointProperties::SetUtf8Text(const PROPERTYKEY& key, std::string_view utf8) {
    Slot* slot = SlotOf(key);
    if (slot == nullptr) return;
    const std::size_t offset = texts_.size();
    AppendDecodedUtf8(utf8, texts_);
    TakeTextFrom(*slot, offset);
}

void EndpointProperties::SetNumber(const PROPERTYKEY& key, std::uint32_t number) {
    Slot* slot = SlotOf(key);
    if (slot == nullptr) return;
    *slot = Slot{};
    slot->kind = PropertyValue::Kind::Number;
    slot->number = number;
}

}  // namespace platform
