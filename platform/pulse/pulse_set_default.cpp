#include "pulse_set_default.h"

#include <pulse/introspect.h>

#include "pulse_read.h"

namespace platform::pulse {

namespace {

void OnDefaultSet(pa_context*, int success, void* data) {
    if (!success) static_cast<Request*>(data)->FailWithServerError("the audio server did not change its default");
}

}  // namespace

SetDefaultResult SetServerDefault(Connection& connection, const std::string& name, std::string& error) {
    // The endpoint is looked up by its exact name, and its flow alone decides
    // which default changes: the server's own lookup of a sink named
    // "X.monitor" may answer with sink X.
    Endpoint endpoint;
    switch (ReadServerEndpoint(connection, name, endpoint, error)) {
        case ReadResult::Found:
            break;
        case ReadResult::NotFound:
            return SetDefaultResult::NotFound;
        case ReadResult::Failed:
            return SetDefaultResult::Failed;
    }
    const bool done = connection.Ask(
        [&](Request& request) {
            pa_context* context = request.Context();
            request.Track(endpoint.mapped.flow == eRender
                              ? pa_context_set_default_sink(context, name.c_str(), &OnDefaultSet, &request)
                              : pa_context_set_default_source(context, name.c_str(), &OnDefaultSet, &request),
                          "cannot ask the audio server to change its default");
        },
        error);
    return done ? SetDefaultResult::Done : SetDefaultResult::Failed;
}

}  // namespace platform::pulse
