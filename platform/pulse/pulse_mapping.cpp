#include "pulse_mapping.h"

#include <pulse/proplist.h>

namespace platform::pulse {

namespace {

std::optional<std::string> Text(const char* text) {
    if (text == nullptr) return std::nullopt;
    return std::string(text);
}

// Sinks and sources describe themselves with the same fields under
// different types; one template reads both.
template <class Info>
Endpoint FromInfo(const Info& info, EDataFlow flow) {
    Endpoint endpoint;
    endpoint.flow = flow;
    endpoint.name = info.name != nullptr ? info.name : "";
    endpoint.description = Text(info.description);
    if (info.proplist != nullptr) endpoint.iconName = Text(pa_proplist_gets(info.proplist, PA_PROP_DEVICE_ICON_NAME));
    if (info.active_port != nullptr) {
        endpoint.activePortDescription = Text(info.active_port->description);
        // Only a port the server knows to be unplugged counts; "unknown" is
        // what most ports report and must not hide a working device.
        endpoint.activePortUnavailable = info.active_port->available == PA_PORT_AVAILABLE_NO;
    }
    return endpoint;
}

}  // namespace

Endpoint EndpointFromSink(const pa_sink_info& sink) { return FromInfo(sink, eRender); }

Endpoint EndpointFromSource(const pa_source_info& source) { return FromInfo(source, eCapture); }

}  // namespace platform::pulse
