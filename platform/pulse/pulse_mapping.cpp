#include "pulse_mapping.h"

#include <pulse/proplist.h>

#include <cstddef>
#include <optional>
#include <string_view>

#include "core_audio/identifiers.h"
#include "platform/utf8.h"
#include "pulse_level.h"
#include "uuid_v5.h"

namespace platform::pulse {

namespace {

// A text the server gives in UTF-8, or leaves out (nullptr).
std::optional<std::string_view> Given(const char* text) {
    if (text == nullptr) return std::nullopt;
    return std::string_view(text);
}

std::size_t SizeOf(const std::optional<std::string_view>& text) { return text ? text->size() : 0; }

// A property the device lacks (no text) reads as empty, as on Windows.
void SetText(EndpointProperties& properties, const PROPERTYKEY& key, const std::optional<std::string_view>& text) {
    if (text) properties.SetUtf8Text(key, *text);
}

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
    const auto description = Given(info.description);
    const auto port = Given(info.active_port != nullptr ? info.active_port->description : nullptr);
    const auto icon =
        Given(info.proplist != nullptr ? pa_proplist_gets(info.proplist, PA_PROP_DEVICE_ICON_NAME) : nullptr);
    // A UTF-8 byte gives at most one wide character, so the texts take one allocation.
    EndpointProperties& properties = endpoint.properties;
    properties.Reserve(SizeOf(description) + SizeOf(port) + kBracedUuidLength + SizeOf(icon));
    SetText(properties, CoreAudio::kPkeyFriendlyName, description);
    SetText(properties, CoreAudio::kPkeyDeviceDesc, port);
    wchar_t guid[kBracedUuidLength];
    WriteEndpointGuid(read.name, guid);
    properties.SetText(CoreAudio::kPkeyAudioEndpointGuid, std::wstring_view(guid, kBracedUuidLength));
    SetText(properties, CoreAudio::kPkeyDeviceClassIconPath, icon);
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
