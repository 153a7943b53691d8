// The lines `watch` prints: one JSON object per event, on one line, with
// keys and values spelled as in get's JSON output.
#pragma once

#include <string>

#include "defsound/default_endpoint.h"
#include "defsound/endpoint_event.h"
#include "defsound/endpoint_watch.h"

// {"Event" : "Ready"}
std::wstring ReadyLine();

// {"Event" : "<kind>", "ID" : ..., "Name" : ..., "Flow" : ..., then "Role"
// for DefaultChanged, "State" (the single-state text) for StateChanged, or
// "Volume" (a percentage, as volume writes it) and "Muted" for VolumeChanged}
std::wstring EventLine(const DefSound::CEndpointEvent& event, const DefSound::CEndpointIdentity& endpoint);

// {"Event" : "Default", "ID" : ..., "Name" : ..., "Flow" : ..., "Role" : ...,
// then "Volume" and "Muted" when the endpoint is active}; an empty ID and
// name when the flow has no default for the role.
std::wstring DefaultLine(const DefSound::CDefaultEndpoint& endpoint, DefSound::Flow flow, DefSound::Role role);
