// Ports and their availability cannot be made on a test server (virtual
// devices have no ports), so the mapping is checked on built descriptions.
#include "pulse_mapping.h"

#include <gtest/gtest.h>

#include <memory>

#include <pulse/proplist.h>

namespace platform::pulse {
namespace {

struct Proplist {
    Proplist() : list(pa_proplist_new()) {}
    ~Proplist() { pa_proplist_free(list); }
    pa_proplist* list;
};

struct PortCase {
    const char* label;
    bool hasPort;
    int available;  // pa_port_available values
    DWORD state;
};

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
    pa_proplist_sets(properties.list, PA_PROP_DEVICE_ICON_NAME, "audio-speakers");
    pa_sink_port_info port{};
    port.name = const_cast<char*>("analog-output-headphones");
    port.description = const_cast<char*>("Headphones");
    port.available = c.available;
    pa_sink_info sink{};
    sink.name = "alsa_output.usb";
    sink.description = "USB Audio";
    sink.proplist = properties.list;
    sink.active_port = c.hasPort ? &port : nullptr;

    const Endpoint endpoint = EndpointFromSink(sink);
    EXPECT_EQ(endpoint.flow, eRender);
    EXPECT_EQ(endpoint.name, "alsa_output.usb");
    EXPECT_EQ(endpoint.description, std::optional<std::string>("USB Audio"));
    EXPECT_EQ(endpoint.iconName, std::optional<std::string>("audio-speakers"));
    EXPECT_EQ(endpoint.activePortDescription,
              c.hasPort ? std::optional<std::string>("Headphones") : std::nullopt);
    EXPECT_EQ(endpoint.State(), c.state);
}

INSTANTIATE_TEST_SUITE_P(Cases, SinkPorts, ::testing::ValuesIn(kPorts),
                         [](const auto& info) { return std::string(info.param.label); });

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
    EXPECT_EQ(endpoint.flow, eCapture);
    EXPECT_EQ(endpoint.name, "alsa_input.usb");
    EXPECT_EQ(endpoint.activePortDescription, std::optional<std::string>("Microphone"));
    EXPECT_EQ(endpoint.iconName, std::nullopt);  // no device.icon_name property
    EXPECT_EQ(endpoint.State(), DEVICE_STATE_UNPLUGGED);
}

TEST(SinkMapping, MissingTextsAreAbsentNotEmpty) {
    pa_sink_info sink{};
    sink.name = "bare";
    const Endpoint endpoint = EndpointFromSink(sink);
    EXPECT_EQ(endpoint.description, std::nullopt);
    EXPECT_EQ(endpoint.iconName, std::nullopt);
    EXPECT_EQ(endpoint.activePortDescription, std::nullopt);
    EXPECT_EQ(endpoint.State(), DEVICE_STATE_ACTIVE);
}

}  // namespace
}  // namespace platform::pulse
