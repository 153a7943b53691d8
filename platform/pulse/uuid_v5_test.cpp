#include "uuid_v5.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::pulse {
namespace {

// 6ba7b810-9dad-11d1-80b4-00c04fd430c8 and 6ba7b811-..., the DNS and URL
// namespaces that RFC 4122 publishes with its examples.
const Uuid kDnsNamespace = {0x6b, 0xa7, 0xb8, 0x10, 0x9d, 0xad, 0x11, 0xd1,
                            0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
const Uuid kUrlNamespace = {0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1,
                            0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};

std::wstring Braced(const Uuid& uuid) {
    std::wstring text(kBracedUuidLength, L'?');
    FormatBracedUpper(uuid, text.data());
    return text;
}

TEST(NameBasedUuid, MatchesPublishedVersion5Values) {
    EXPECT_EQ(Braced(NameBasedUuid(kDnsNamespace, "www.example.com")),
              L"{2ED6657D-E927-568B-95E1-2665A8AEA6A2}");
    EXPECT_EQ(Braced(NameBasedUuid(kUrlNamespace, "http://python.org/")),
              L"{4C565F0D-3F5A-5890-B41B-20CF47701C5E}");
}

struct GuidCase {
    const char* label;
    const char* endpointId;
    const char* guid;
};

// Values computed independently (another UUID v5 implementation, with the
// backend's namespace 2c5801df-8fd2-478b-8552-ed2d941f2c80 and UTF-8 names).
// The rows after the first three are the GUIDs that libuuid's
// uuid_generate_sha1 gave these IDs, which this backend used before it
// hashed for itself: an endpoint's GUID must not change. The lengths 39, 40,
// 47 and 48 put the hashed message (16 bytes of namespace, then the ID) on
// each side of where its padding needs a block of its own.
const GuidCase kGuids[] = {
    {"alsa_sink", "alsa_output.pci-0000_00_1f.3.analog-stereo", "{0ECFF714-5B39-5D8F-9DFC-9DA5FBAB4988}"},
    {"empty", "", "{28CE6C9A-51EF-5478-AA06-9589C6767AB9}"},
    {"non_ascii", "Lautsprecher-\xC3\xBC", "{C6FE18FE-0767-5AF1-821E-BBE0E02829F9}"},
    {"monitor", "bench_sink_0.monitor", "{290FE125-6A3C-5823-8C9D-4589EAC1AD55}"},
    {"usb_source", "alsa_input.usb-0d8c_USB_Sound_Device-00.mono-fallback", "{B2E04D28-0552-5D0D-8920-AE5340FDD164}"},
    {"long", "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"
             "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx",
     "{651B3D22-9511-5F20-B5BB-9D41152BB1A1}"},
    {"cjk", "Lautsprecher-\xC3\xBC-\xE6\x97\xA5\xE6\x9C\xAC", "{52CEF618-F58B-5238-904F-6BB99039243F}"},
    {"invalid_utf8", "bad-\xFF\xC3", "{9B20393A-E3E7-545C-9FEA-E97F7350E48C}"},
    {"length_39", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", "{7EC5B8CB-D6B3-59D2-84C3-EDC1137C153C}"},
    {"length_40", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", "{8BBE93B4-5005-5686-96B9-E967809B9125}"},
    {"length_47", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", "{F7481E1C-68C4-5A84-BDBB-47EC250E7A5E}"},
    {"length_48", "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", "{9AB8B0EB-CD41-5F21-8C94-DD4335317F8E}"},
};

class EndpointGuids : public ::testing::TestWithParam<GuidCase> {};

TEST_P(EndpointGuids, AreVersion5OfTheIdInTheBackendNamespace) {
    const std::string narrow = GetParam().guid;
    std::wstring guid(kBracedUuidLength, L'?');
    WriteEndpointGuid(GetParam().endpointId, guid.data());
    EXPECT_EQ(guid, std::wstring(narrow.begin(), narrow.end()));
}

INSTANTIATE_TEST_SUITE_P(Known, EndpointGuids, ::testing::ValuesIn(kGuids),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace platform::pulse
