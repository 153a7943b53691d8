// What the backend read of one sink or source: the server's name for it, in
// the server's UTF-8 text, on which lookups and the defaults are matched;
// and the endpoint as the COM objects read it, mapped once, as the server's
// answer came, so that no text is copied twice on its way.
#pragma once

#include <string>
#include <vector>

#include "platform/audio_system.h"

namespace platform::pulse {

struct Endpoint {
    std::string name;  // the endpoint ID
    platform::Endpoint mapped;
};

// One consistent view of the server: sinks first, then sources (monitors
// included), each in the server's order; and the two defaults ("" for none).
struct Snapshot {
    std::vector<Endpoint> endpoints;
    std::string defaultSink;
    std::string defaultSource;
};

}  // namespace platform::pulse
