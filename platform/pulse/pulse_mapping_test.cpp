// Ports and their availability cannot be made on a test server (virtual
// devices have no ports), so the mapping is checked on built descriptions.
#include "pulse_mapping.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include <pulse/proplist.h>

#include "core_audio/identifiers.h"

namespace platform::pulse {
namespace {

// Owns one property list for the length of a test, so the info structs can point at it, and frees
// it when the test's scope ends.
struct Proplist {
    Proplist() : list(pa_proplist_new()) {}
    ~Proplist() { pa_proplist_free(list); }
    pa_proplist* list;
};

// The text of property `key`; none where the endpoint lacks it.
std::optional<std::wstring> TextOf(const Endpoint& endpoint, const PROPERTYKEY& key) {
    // Find gives an Empty value for a key the endpoint never set. Any other kind must be text; a
    // wrong kind fails the test but its text is still returned.
    const PropertyValue value = endpoint.mapped.properties.Find(key);
    if (value.kind == PropertyValue::Kind::Empty) return std::nullopt;
    EXPECT_EQ(value.kind, PropertyValue::Kind::Text);
    return std::wstring(value.text);
}

// One row per shape of active port: whether the sink has a port at all, that port's availability,
// and the state the mapping must give.
struct PortCase {
    const char* label;
    bool hasPort;
    int available;  // pa_port_available values
    DWORD state;
};

// Only PA_PORT_AVAILABLE_NO makes the device unplugged. No port, unknown and yes all leave it
// active.
const PortCase kPorts[] = {
    {"no_port", false, PA_PORT_AVAILABLE_UNKNOWN, DEVICE_STATE_ACTIVE},
    {"port_unknown", true, PA_PORT_AVAILABLE_UNKNOWN, DEVICE_STATE_ACTIVE},
    {"port_available", true, PA_PORT_AVAILABLE_YES, DEVICE_STATE_ACTIVE},
    {"port_unplugged", true, PA_PORT_AVAILABLE_NO, DEVICE_STATE_UNPLUGGED},
};

class SinkPorts : public ::testing::TestWithParam<PortCase> {};

TEST_P(SinkPorts, GiveDescriptionAndState) {
    const PortCase& c = GetParam();
    Proplist properties;
    // The icon is read from the property list's device icon name, not from any field of the info
    // struct.
    pa_proplist_sets(properties.list, PA_PROP_DEVICE_ICON_NAME, "audio-speakers");
    pa_sink_port_info port{};
    // The port's text fields are plain char pointers, so string literals need a const_cast.
    port.name = const_cast<char*>("analog-output-headphones");
    port.description = const_cast<char*>("Headphones");
    port.available = c.available;
    pa_sink_info sink{};
    sink.name = "alsa_output.usb";
    sink.description = "USB Audio";
    sink.proplist = properties.list;
    // With no port, the device description key must be absent rather than empty.
    sink.active_port = c.hasPort ? &port : nullptr;

    const Endpoint endpoint = EndpointFromSink(sink);
    EXPECT_EQ(endpoint.mapped.flow, eRender);
    EXPECT_EQ(endpoint.name, "alsa_output.usb");
    // The id is the server name decoded to wide characters, unchanged otherwise.
    EXPECT_EQ(endpoint.mapped.id, L"alsa_output.usb");
    EXPECT_EQ(TextOf(endpoint, CoreAudio::kPkeyFriendlyName), std::optional<std::wstring>(L"USB Audio"));
    EXPECT_EQ(TextOf(endpoint, CoreAudio::kPkeyDeviceClassIconPath), std::optional<std::wstring>(L"audio-speakers"));
    EXPECT_EQ(TextOf(endpoint, CoreAudio::kPkeyDeviceDesc),
              c.hasPort ? std::optional<std::wstring>(L"Headphones") : std::nullopt);
    EXPECT_EQ(endpoint.mapped.state, c.state);
}

// Names each instance after its row's label, so a failure shows which port case broke.
INSTANTIATE_TEST_SUITE_P(Cases, SinkPorts, ::testing::ValuesIn(kPorts),
                         [](const auto& info) { return std::string(info.param.label); });

// A source's port has its own type, pa_source_port_info, so this checks that the template reads
// the source's port and the capture flow.
TEST(SourceMapping, IsCaptureAndReadsItsOwnPort) {
    Proplist properties;
    pa_source_port_info port{};
    port.name = const_cast<char*>("analog-input-mic");
    port.description = const_cast<char*>("Microphone");
    port.available = PA_PORT_AVAILABLE_NO;
    pa_source_info source{};
    source.name = "alsa_input.usb";
    source.description = "USB Mic";
    source.proplist = properties.list;
    source.active_port = &port;

    const Endpoint endpoint = EndpointFromSource(source);
    EXPECT_EQ(endpoint.mapped.flow, eCapture);
    EXPECT_EQ(endpoint.name, "alsa_input.usb");
    EXPECT_EQ(TextOf(endpoint, CoreAudio::kPkeyDeviceDesc), std::optional<std::wstring>(L"Microphone"));
    // no device.icon_name property
    EXPECT_EQ(TextOf(endpoint, CoreAudio::kPkeyDeviceClassIconPath), std::nullopt);
    EXPECT_EQ(endpoint.mapped.state, DEVICE_STATE_UNPLUGGED);
}

TEST(SinkMapping, MissingTextsAreAbsentNotEmpty) {
    // The info is zero-initialised and only the name is set, so description, port and proplist are
    // all null and the mapping must cope with each.
    pa_sink_info sink{};
    sink.name = "bare";
    const Endpoint endpoint = EndpointFromSink(sink);
    EXPECT_EQ(TextOf(endpoint, CoreAudio::kPkeyFriendlyName), std::nullopt);
    EXPECT_EQ(TextOf(endpoint, CoreAudio::kPkeyDeviceClassIconPath), std::nullopt);
    EXPECT_EQ(TextOf(endpoint, CoreAudio::kPkeyDeviceDesc), std::nullopt);
    EXPECT_EQ(endpoint.mapped.state, DEVICE_STATE_ACTIVE);
    // The GUID is made from the name, so every endpoint has one.
    EXPECT_NE(TextOf(endpoint, CoreAudio::kPkeyAudioEndpointGuid), std::nullopt);
}

}  // namespace
}  // namespace platform::pulse
