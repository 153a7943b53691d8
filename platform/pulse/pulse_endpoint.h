// What the backend knows of one sink or source, in the server's UTF-8 text.
// An absent optional is a property the endpoint does not have.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core_audio/com_api.h"

namespace platform::pulse {

struct Endpoint {
    EDataFlow flow = eRender;  // sink: render; source: capture
    std::string name;          // the endpoint ID
    std::optional<std::string> description;
    std::optional<std::string> activePortDescription;
    std::optional<std::string> iconName;
    bool activePortUnavailable = false;
    float level = 1.0f;  // the loudest channel, 1.0 being the normal volume (LevelOfChannels)
    bool muted = false;

    DWORD State() const { return activePortUnavailable ? DEVICE_STATE_UNPLUGGED : DEVICE_STATE_ACTIVE; }
};

// One consistent view of the server: sinks first, then sources (monitors
// included), each in the server's order; and the two defaults ("" for none).
struct Snapshot {
    std::vector<Endpoint> endpoints;
    std::string defaultSink;
    std::string defaultSource;
};

}  // namespace platform::pulse
