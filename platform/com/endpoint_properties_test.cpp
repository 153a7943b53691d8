// An endpoint's properties: what each key reads after a run of settings,
// and that a copy or a move reads its own texts.
#include "platform/endpoint_properties.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>

#include "core_audio/identifiers.h"
#include "platform/utf8.h"

namespace platform {
namespace {

// A key of the device property set that an endpoint does not hold.
constexpr PROPERTYKEY kUnheldKey = {CoreAudio::kDevicePropertiesFormat, 3};

// Each key as it reads, in the order FriendlyName, DeviceDesc,
// AudioEndpoint_GUID, IconPath, another key: "-" for empty, '...' for a
// text (in UTF-8), #n for a number.
std::string Readings(const EndpointProperties& properties) {
    std::string text;
    // kUnheldKey is read last, and it reads "-" whatever was set.
    for (const PROPERTYKEY* key : {&CoreAudio::kPkeyFriendlyName, &CoreAudio::kPkeyDeviceDesc,
                                   &CoreAudio::kPkeyAudioEndpointGuid, &CoreAudio::kPkeyDeviceClassIconPath,
                                   &kUnheldKey}) {
        const PropertyValue value = properties.Find(*key);
        if (!text.empty()) text += ' ';
        switch (value.kind) {
        case PropertyValue::Kind::Empty: text += '-'; break;
        case PropertyValue::Kind::Text: text += "'" + EncodeUtf8(value.text) + "'"; break;
        case PropertyValue::Kind::Number: text += '#' + std::to_string(value.number); break;
        }
    }
    return text;
}

struct SettingCase {
    const char* label;
    std::function<void(EndpointProperties&)> set;
    const char* reads;
};

// Each case runs its settings on a fresh EndpointProperties and compares the whole reading line.
const SettingCase kSettings[] = {
    {"nothing_set", [](EndpointProperties&) {}, "- - - - -"},
    {"one_text", [](EndpointProperties& p) { p.SetText(CoreAudio::kPkeyFriendlyName, L"Speakers"); },
     "'Speakers' - - - -"},
    {"empty_text_is_a_text", [](EndpointProperties& p) { p.SetText(CoreAudio::kPkeyDeviceDesc, L""); },
     "- '' - - -"},
    {"texts_side_by_side",
     [](EndpointProperties& p) {
         // The icon path takes offset 0 and the friendly name offset 2 of one buffer, and each
         // reads only its own range.
         p.SetText(CoreAudio::kPkeyDeviceClassIconPath, L"ab");
         p.SetText(CoreAudio::kPkeyFriendlyName, L"cd");
     },
     "'cd' - - 'ab' -"},
    {"utf8_decoded",
     [](EndpointProperties& p) { p.SetUtf8Text(CoreAudio::kPkeyDeviceDesc, "Lautsprecher \xC3\xBC \xF0\x9F\x8E\xA7"); },
     "- 'Lautsprecher \xC3\xBC \xF0\x9F\x8E\xA7' - - -"},
    {"utf8_invalid_replaced", [](EndpointProperties& p) { p.SetUtf8Text(CoreAudio::kPkeyFriendlyName, "a\xFF"); },
     "'a\xEF\xBF\xBD' - - - -"},
    {"number", [](EndpointProperties& p) { p.SetNumber(CoreAudio::kPkeyDeviceClassIconPath, 4294967295u); },
     "- - - #4294967295 -"},
    {"set_again_the_last_counts",
     [](EndpointProperties& p) {
         // The last setting of a key wins whatever its kind: a text after a number replaces it,
         // and a number after a text replaces that.
         p.SetText(CoreAudio::kPkeyFriendlyName, L"first");
         p.SetNumber(CoreAudio::kPkeyFriendlyName, 3);
         p.SetText(CoreAudio::kPkeyFriendlyName, L"last");
         p.SetText(CoreAudio::kPkeyDeviceDesc, L"text");
         p.SetNumber(CoreAudio::kPkeyDeviceDesc, 5);
     },
     "'last' #5 - - -"},
    {"other_key_not_held",
     [](EndpointProperties& p) {
         // None of these setters finds a slot, so they change nothing and leave the next setting
         // unaffected.
         p.SetText(kUnheldKey, L"x");
         p.SetUtf8Text(kUnheldKey, "y");
         p.SetNumber(kUnheldKey, 1);
         p.SetText(CoreAudio::kPkeyFriendlyName, L"kept");
     },
     "'kept' - - - -"},
};

class PropertySettings : public ::testing::TestWithParam<SettingCase> {};

TEST_P(PropertySettings, ReadAsSet) {
    EndpointProperties properties;
    GetParam().set(properties);
    EXPECT_EQ(Readings(properties), GetParam().reads);
}

// The label names each case, so labels must be distinct and valid as test names.
INSTANTIATE_TEST_SUITE_P(Cases, PropertySettings, ::testing::ValuesIn(kSettings),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(EndpointProperties, CopiesAndMovesReadTheirOwnTexts) {
    EndpointProperties original;
    original.SetText(CoreAudio::kPkeyFriendlyName, L"Speakers (USB Audio Device)");
    original.SetUtf8Text(CoreAudio::kPkeyDeviceDesc, "Speakers");
    // Slots hold offsets, not pointers, so the copy reads its own buffer at the same offsets.
    EndpointProperties copy = original;
    // Enough to move the original's buffer elsewhere.
    original.SetText(CoreAudio::kPkeyFriendlyName, std::wstring(200, L'x'));
    // The move carries the copy's buffer and slots, untouched by the original's later setting.
    const EndpointProperties moved = std::move(copy);
    // Both texts still read from the copy's buffer after the original's buffer moved.
    EXPECT_EQ(Readings(moved), "'Speakers (USB Audio Device)' 'Speakers' - - -");
    // The description is still found at its old offset after the long text is appended behind it.
    EXPECT_EQ(Readings(original), "'" + std::string(200, 'x') + "' 'Speakers' - - -");
}

}  // namespace
}  // namespace platform
