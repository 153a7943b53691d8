// From the server's description of a sink or source to an Endpoint, and
// from the server's view to the snapshot the COM objects read.
#pragma once

#include <pulse/introspect.h>

#include "platform/audio_system.h"
#include "pulse_endpoint.h"

namespace platform::pulse {

Endpoint EndpointFromSink(const pa_sink_info& sink);
Endpoint EndpointFromSource(const pa_source_info& source);

// Every role shares its flow's default (the server keeps one per flow); a
// default the lists do not hold is no default. The endpoints are moved out
// of `server`.
platform::Snapshot SnapshotFromServer(Snapshot&& server);

}  // namespace platform::pulse
