// From the server's description of a sink or source to an Endpoint.
#pragma once

#include <pulse/introspect.h>

#include "pulse_endpoint.h"

namespace platform::pulse {

Endpoint EndpointFromSink(const pa_sink_info& sink);
Endpoint EndpointFromSource(const pa_source_info& source);

}  // namespace platform::pulse
