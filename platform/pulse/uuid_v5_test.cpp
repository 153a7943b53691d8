#include "uuid_v5.h"

#include <gtest/gtest.h>

namespace platform::pulse {
namespace {

// 6ba7b810-9dad-11d1-80b4-00c04fd430c8 and 6ba7b811-..., the DNS and URL
// namespaces that RFC 4122 publishes with its examples.
const Uuid kDnsNamespace = {0x6b, 0xa7, 0xb8, 0x10, 0x9d, 0xad, 0x11, 0xd1,
                            0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};
const Uuid kUrlNamespace = {0x6b, 0xa7, 0xb8, 0x11, 0x9d, 0xad, 0x11, 0xd1,
                            0x80, 0xb4, 0x00, 0xc0, 0x4f, 0xd4, 0x30, 0xc8};

TEST(NameBasedUuid, MatchesPublishedVersion5Values) {
    EXPECT_EQ(FormatBracedUpper(NameBasedUuid(kDnsNamespace, "www.example.com")),
              "{2ED6657D-E927-568B-95E1-2665A8AEA6A2}");
    EXPECT_EQ(FormatBracedUpper(NameBasedUuid(kUrlNamespace, "http://python.org/")),
              "{4C565F0D-3F5A-5890-B41B-20CF47701C5E}");
}

struct GuidCase {
    const char* label;
    const char* endpointId;
    const char* guid;
};

// Values computed independently (another UUID v5 implementation, with the
// backend's namespace 2c5801df-8fd2-478b-8552-ed2d941f2c80 and UTF-8 names).
const GuidCase kGuids[] = {
    {"alsa_sink", "alsa_output.pci-0000_00_1f.3.analog-stereo", "{0ECFF714-5B39-5D8F-9DFC-9DA5FBAB4988}"},
    {"empty", "", "{28CE6C9A-51EF-5478-AA06-9589C6767AB9}"},
    {"non_ascii", "Lautsprecher-\xC3\xBC", "{C6FE18FE-0767-5AF1-821E-BBE0E02829F9}"},
};

class EndpointGuids : public ::testing::TestWithParam<GuidCase> {};

TEST_P(EndpointGuids, AreVersion5OfTheIdInTheBackendNamespace) {
    EXPECT_EQ(EndpointGuid(GetParam().endpointId), GetParam().guid);
}

INSTANTIATE_TEST_SUITE_P(Known, EndpointGuids, ::testing::ValuesIn(kGuids),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace platform::pulse
