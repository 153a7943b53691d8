/*
 * Collects the sinks and sources that appear on the PulseAudio server so that reads can pick them
 * up. Hear records each new one and asks the server for its info, the info callbacks fill the
 * record through Answer, and Passed hands over and drops the answered records that belong to a
 * finished read. One mutex guards the records and the read counter.
 */
#include "pulse_arrivals.h"

#include <utility>

#include <pulse/introspect.h>
#include <pulse/subscribe.h>

#include "pulse_mapping.h"

namespace platform::pulse {

void Arrivals::Hear(pa_context* context, pa_subscription_event_type_t event, std::uint32_t index) {
    if ((event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_NEW) return;
    const auto facility = event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    if (facility != PA_SUBSCRIPTION_EVENT_SINK && facility != PA_SUBSCRIPTION_EVENT_SOURCE) return;
    Heard* heard = nullptr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The record is stamped with the read after the current one: with reads_ at 3, before is
        // 4, so Passed(3) keeps it and Passed(4) takes it.
        heard = &heard_.emplace_back(Heard{this, reads_ + 1, false, std::nullopt});
    }
    pa_operation* operation = facility == PA_SUBSCRIPTION_EVENT_SINK
                                  ? pa_context_get_sink_info_by_index(context, index, &Arrivals::OnSink, heard)
                                  : pa_context_get_source_info_by_index(context, index, &Arrivals::OnSource, heard);
    if (operation != nullptr) {
        pa_operation_unref(operation);
        return;
    }
    // Not asked: nothing will answer.
    std::lock_guard<std::mutex> lock(mutex_);
    // Marked answered with no endpoint, the record is dropped by Passed without giving anything
    // back.
    heard->answered = true;
}

void Arrivals::OnSink(pa_context*, const pa_sink_info* info, int eol, void* data) {
    auto& heard = *static_cast<Heard*>(data);
    // The info comes with eol 0, then a last call with eol set ends the list; only that last call
    // marks the record answered.
    heard.owner->Answer(heard, eol == 0 && info != nullptr ? std::optional(EndpointFromSink(*info)) : std::nullopt,
                        eol != 0);
}

void Arrivals::OnSource(pa_context*, const pa_source_info* info, int eol, void* data) {
    auto& heard = *static_cast<Heard*>(data);
    heard.owner->Answer(heard, eol == 0 && info != nullptr ? std::optional(EndpointFromSource(*info)) : std::nullopt,
                        eol != 0);
}

void Arrivals::Answer(Heard& heard, std::optional<Endpoint> endpoint, bool last) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A later call without info, such as the closing one, keeps the endpoint already stored.
    if (endpoint) heard.endpoint = std::move(endpoint);
    if (last) heard.answered = true;
}

std::uint64_t Arrivals::StartRead() {
    std::lock_guard<std::mutex> lock(mutex_);
    return ++reads_;
}

std::vector<platform::Endpoint> Arrivals::Passed(std::uint64_t read) {
    std::vector<platform::Endpoint> passed;
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto heard = heard_.begin(); heard != heard_.end();) {
        // One heard during the read is the next read's; one not answered
        // yet keeps its place for the answer.
        if (heard->before > read || !heard->answered) {
            ++heard;
            continue;
        }
        if (heard->endpoint) passed.push_back(std::move(heard->endpoint->mapped));
        heard = heard_.erase(heard);
    }
    return passed;
}

}  // namespace platform::pulse
