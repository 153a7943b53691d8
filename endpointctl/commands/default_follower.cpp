#include "commands/default_follower.h"

#include "defsound/errors.h"
#include "output/event_line.h"

std::wstring DefaultFollower::Start() {
    current_ = DefSound::ReadDefaultEndpoint(flow_, role_);
    return DefaultLine(current_, flow_, role_);
}

std::optional<DefaultFollower::Line> DefaultFollower::Follow(const DefSound::CEndpointEvent& event) {
    if (event.kind == DefSound::EventKind::VolumeChanged) {
        if (current_.id.empty() || event.id != current_.id) return std::nullopt;
        return Line{false, EventLine(event, {current_.name, flow_})};
    }
    if (event.kind != DefSound::EventKind::DefaultChanged || event.flow != flow_ || event.role != role_)
        return std::nullopt;
    // Read again rather than taken from the event: the line carries the
    // level, and a later switch may already have happened. A read that
    // finds the endpoint already told of gives no second line.
    DefSound::CDefaultEndpoint now;
    try {
        now = DefSound::ReadDefaultEndpoint(flow_, role_);
    } catch (const DefSound::CError&) {
        // The endpoints changed under the read, or the audio system went
        // away; the next event tells which.
        return std::nullopt;
    }
    if (now.id == current_.id) return std::nullopt;
    current_ = std::move(now);
    return Line{true, DefaultLine(current_, flow_, role_)};
}
