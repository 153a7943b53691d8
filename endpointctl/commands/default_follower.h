// `watch --default`: follows the default endpoint of one flow and role. It
// gives a Default line for the endpoint at the start and after each switch,
// and passes on the level and mute changes of that endpoint only.
#pragma once

#include <optional>
#include <string>

#include "defsound/default_endpoint.h"
#include "defsound/endpoint_event.h"
#include "defsound/endpoint_kinds.h"

class DefaultFollower {
public:
    DefaultFollower(DefSound::Flow flow, DefSound::Role role) : flow_(flow), role_(role) {}

    // The Default line of the endpoint that is the default now. Throws CError
    // when the audio system cannot be read.
    std::wstring Start();

    struct Line {
        bool isDefault;  // a Default line, else the default endpoint's VolumeChanged
        std::wstring text;
    };
    // What `event` gives: a Default line when the default of the flow and
    // role has become another endpoint (or none), the event's own line when
    // it is a level or mute change of the default endpoint, else nothing.
    std::optional<Line> Follow(const DefSound::CEndpointEvent& event);

private:
    DefSound::Flow flow_;
    DefSound::Role role_;
    DefSound::CDefaultEndpoint current_;
    bool readFailed_ = false;  // a switch may be waiting to be read
};
