// The lines `watch` prints: one JSON object per event, on one line, with
// keys and values spelled as in get's JSON output.
#pragma once

#include <string>

#include "defsound/endpoint_event.h"
#include "defsound/endpoint_watch.h"

// {"Event" : "Ready"}
std::wstring ReadyLine();

// {"Event" : "<kind>", "ID" : ..., "Name" : ..., "Flow" : ..., then "Role"
// for DefaultChanged or "State" (the single-state text) for StateChanged}
std::wstring EventLine(const DefSound::CEndpointEvent& event, const DefSound::CEndpointIdentity& endpoint);
