#include "pulse_mapping.h"

#include <pulse/proplist.h>

#include <string_view>

#include "core_audio/identifiers.h"
#include "platform/utf8.h"
#include "pulse_level.h"
#include "uuid_v5.h"

namespace platform::pulse {

namespace {

// A text property made in its place in the endpoint: each of the many an
// endpoint list holds is then moved no more.
void AddText(platform::Endpoint& endpoint, const PROPERTYKEY& key, std::wstring&& text) {
    platform::Property& property = endpoint.properties.emplace_back();
    property.key = key;
    property.value.kind = platform::PropertyValue::Kind::Text;
    property.value.text = std::move(text);
}

// A property the device lacks (no text) reads as empty, as on Windows.
void AddText(platform::Endpoint& endpoint, const PROPERTYKEY& key, const char* text) {
    if (text != nullptr) AddText(endpoint, key, DecodeUtf8(std::string_view(text)));
}

// The most properties an endpoint gets here.
constexpr std::size_t kPropertyCount = 4;

// Sinks and sources describe themselves with the same fields under
// different types; one template reads both.
template <class Info>
Endpoint FromInfo(const Info& info, EDataFlow flow) {
    Endpoint read;
    if (info.name != nullptr) read.name = info.name;
    platform::Endpoint& endpoint = read.mapped;
    endpoint.id = DecodeUtf8(read.name);
    endpoint.flow = flow;
    // Only a port the server knows to be unplugged counts; "unknown" is
    // what most ports report and must not hide a working device.
    const bool unplugged = info.active_port != nullptr && info.active_port->available == PA_PORT_AVAILABLE_NO;
    endpoint.state = unplugged ? DEVICE_STATE_UNPLUGGED : DEVICE_STATE_ACTIVE;
    endpoint.level = LevelOfChannels(info.volume);
    endpoint.muted = info.mute != 0;
    endpoint.properties.reserve(kPropertyCount);
    AddText(endpoint, CoreAudio::kPkeyFriendlyName, info.description);
    AddText(endpoint, CoreAudio::kPkeyDeviceDesc, info.active_port != nullptr ? info.active_port->description : nullptr);
    AddText(endpoint, CoreAudio::kPkeyAudioEndpointGuid, EndpointGuid(read.name));
    AddText(endpoint, CoreAudio::kPkeyDeviceClassIconPath,
            info.proplist != nullptr ? pa_proplist_gets(info.proplist, PA_PROP_DEVICE_ICON_NAME) : nullptr);
    return read;
}

}  // namespace

Endpoint EndpointFromSink(const pa_sink_info& sink) { return FromInfo(sink, eRender); }

Endpoint EndpointFromSource(const pa_source_info& source) { return FromInfo(source, eCapture); }

platform::Snapshot SnapshotFromServer(Snapshot&& server) {
    platform::Snapshot snapshot;
    snapshot.endpoints.reserve(server.endpoints.size());
    std::optional<std::size_t> defaults[platform::kFlowCount];
    for (Endpoint& endpoint : server.endpoints) {
        const EDataFlow flow = endpoint.mapped.flow;
        const std::string& name = flow == eRender ? server.defaultSink : server.defaultSource;
        auto& slot = defaults[static_cast<std::size_t>(flow)];
        if (!slot && !name.empty() && endpoint.name == name) slot = snapshot.endpoints.size();
        snapshot.endpoints.push_back(std::move(endpoint.mapped));
    }
    for (std::size_t flow = 0; flow < platform::kFlowCount; ++flow) snapshot.defaults[flow].fill(defaults[flow]);
    return snapshot;
}

}  // namespace platform::pulse
