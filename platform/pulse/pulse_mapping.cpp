#include "pulse_mapping.h"

#include <pulse/proplist.h>

#include "core_audio/identifiers.h"
#include "platform/utf8.h"
#include "pulse_level.h"
#include "uuid_v5.h"

namespace platform::pulse {

namespace {

// Made in place: the texts are copied out of the server's answer, once.
void SetText(std::optional<std::string>& field, const char* text) {
    if (text != nullptr) field.emplace(text);
}

// Sinks and sources describe themselves with the same fields under
// different types; one template reads both.
template <class Info>
Endpoint FromInfo(const Info& info, EDataFlow flow) {
    Endpoint endpoint;
    endpoint.flow = flow;
    if (info.name != nullptr) endpoint.name = info.name;
    SetText(endpoint.description, info.description);
    if (info.proplist != nullptr) SetText(endpoint.iconName, pa_proplist_gets(info.proplist, PA_PROP_DEVICE_ICON_NAME));
    endpoint.level = LevelOfChannels(info.volume);
    endpoint.muted = info.mute != 0;
    if (info.active_port != nullptr) {
        SetText(endpoint.activePortDescription, info.active_port->description);
        // Only a port the server knows to be unplugged counts; "unknown" is
        // what most ports report and must not hide a working device.
        endpoint.activePortUnavailable = info.active_port->available == PA_PORT_AVAILABLE_NO;
    }
    return endpoint;
}

// A property the device lacks reads as empty, as on Windows.
void AddText(platform::Endpoint& endpoint, const PROPERTYKEY& key, const std::optional<std::string>& text) {
    if (text) endpoint.properties.push_back({key, platform::PropertyValue::Text(DecodeUtf8(*text))});
}

// The most properties an endpoint gets here.
constexpr std::size_t kPropertyCount = 4;

}  // namespace

platform::Endpoint EndpointToPlatform(const Endpoint& server) {
    platform::Endpoint endpoint;
    endpoint.id = DecodeUtf8(server.name);
    endpoint.flow = server.flow;
    endpoint.state = server.State();
    endpoint.level = server.level;
    endpoint.muted = server.muted;
    endpoint.properties.reserve(kPropertyCount);
    AddText(endpoint, CoreAudio::kPkeyFriendlyName, server.description);
    AddText(endpoint, CoreAudio::kPkeyDeviceDesc, server.activePortDescription);
    endpoint.properties.push_back(
        {CoreAudio::kPkeyAudioEndpointGuid, platform::PropertyValue::Text(EndpointGuidWide(server.name))});
    AddText(endpoint, CoreAudio::kPkeyDeviceClassIconPath, server.iconName);
    return endpoint;
}

Endpoint EndpointFromSink(const pa_sink_info& sink) { return FromInfo(sink, eRender); }

Endpoint EndpointFromSource(const pa_source_info& source) { return FromInfo(source, eCapture); }

platform::Snapshot SnapshotFromServer(const Snapshot& server) {
    platform::Snapshot snapshot;
    snapshot.endpoints.reserve(server.endpoints.size());
    std::optional<std::size_t> defaults[platform::kFlowCount];
    for (const Endpoint& endpoint : server.endpoints) {
        const std::string& name = endpoint.flow == eRender ? server.defaultSink : server.defaultSource;
        auto& slot = defaults[static_cast<std::size_t>(endpoint.flow)];
        if (!slot && !name.empty() && endpoint.name == name) slot = snapshot.endpoints.size();
        snapshot.endpoints.push_back(EndpointToPlatform(endpoint));
    }
    for (std::size_t flow = 0; flow < platform::kFlowCount; ++flow) snapshot.defaults[flow].fill(defaults[flow]);
    return snapshot;
}

}  // namespace platform::pulse
