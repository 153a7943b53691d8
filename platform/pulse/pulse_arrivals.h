// The sinks and sources the server tells of as new, each asked for by its
// index as the event comes: one removed before the next read of the server
// is still known by name and flow, so that its coming and going is told.
#pragma once

#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <vector>

#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/def.h>

#include "platform/audio_system.h"
#include "pulse_endpoint.h"

namespace platform::pulse {

class Arrivals {
public:
    Arrivals() = default;
    Arrivals(const Arrivals&) = delete;
    Arrivals& operator=(const Arrivals&) = delete;

    // On the loop's thread, with its lock held: asks for the sink or source
    // that `event` tells of, when it is a new one. Every answer must have
    // come (or the connection ended) before this object goes: an exchange
    // asked after the last call does that.
    void Hear(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index);

    // Marks a read of the server about to be asked for: whatever was heard
    // before it is answered before the read is.
    std::uint64_t StartRead();
    // Once the read `read` is done: the endpoints heard of as new before it,
    // as the server described them then; those it does not hold came and
    // went. Forgets every one heard of before it; one gone before the server
    // could name it is not known.
    std::vector<platform::Endpoint> Passed(std::uint64_t read);

private:
    struct Heard {
        Arrivals* owner;
        std::uint64_t before;  // the number of the first read asked for after it
        bool answered = false;
        std::optional<Endpoint> endpoint;
    };

    static void OnSink(pa_context*, const pa_sink_info* info, int eol, void* data);
    static void OnSource(pa_context*, const pa_source_info* info, int eol, void* data);
    void Answer(Heard& heard, std::optional<Endpoint> endpoint, bool last);

    std::mutex mutex_;
    std::uint64_t reads_ = 0;  // reads asked for
    std::list<Heard> heard_;   // stable addresses for the answers
};

}  // namespace platform::pulse
