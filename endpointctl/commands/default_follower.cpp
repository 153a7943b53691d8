#include "commands/default_follower.h"

#include "defsound/errors.h"
#include "output/event_line.h"

std::wstring DefaultFollower::Start() {
    current_ = DefSound::ReadDefaultEndpoint(flow_, role_);
    return DefaultLine(current_, flow_, role_);
}

std::optional<DefaultFollower::Line> DefaultFollower::Follow(const DefSound::CEndpointEvent& event) {
    const bool switched =
        event.kind == DefSound::EventKind::DefaultChanged && event.flow == flow_ && event.role == role_;
    if (switched || readFailed_) {
        // Read again rather than taken from the event: the line carries the
        // level, and a later switch may already have happened. A read that
        // finds the endpoint already told of gives no second line.
        DefSound::CDefaultEndpoint now;
        try {
            now = DefSound::ReadDefaultEndpoint(flow_, role_);
            readFailed_ = false;
        } catch (const DefSound::CError&) {
            // The endpoints changed under the read, or the audio system went
            // away. The switch is told only once, so the next event of any
            // kind reads again rather than lose it.
            readFailed_ = true;
            return std::nullopt;
        }
        if (now.id != current_.id) {
            current_ = std::move(now);
            return Line{true, DefaultLine(current_, flow_, role_)};
        }
    }
    if (event.kind != DefSound::EventKind::VolumeChanged || current_.id.empty() || event.id != current_.id)
        return std::nullopt;
    return Line{false, EventLine(event, {current_.name, flow_})};
}
