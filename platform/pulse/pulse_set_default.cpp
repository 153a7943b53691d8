#include "pulse_set_default.h"

#include <pulse/introspect.h>
#include <pulse/operation.h>

#include "pulse_snapshot.h"

namespace platform::pulse {

namespace {

void OnSet(pa_context*, int success, void* data) {
    auto* connection = static_cast<Connection*>(data);
    if (success)
        connection->Finish();
    else
        connection->FailWithServerError("the audio server did not change its default");
}

bool Issued(pa_operation* operation) {
    if (operation == nullptr) return false;
    pa_operation_unref(operation);
    return true;
}

}  // namespace

SetDefaultResult SetServerDefault(Connection& connection, const std::string& name) {
    if (name.empty()) return SetDefaultResult::NotFound;

    // The endpoint is found among the listed sinks and sources by its exact
    // name, and its flow alone decides which default changes. Asking the
    // server to look the name up would not do: pipewire-pulse answers a
    // sink lookup for "X.monitor" with sink X.
    Snapshot snapshot;
    if (!TakeSnapshot(connection, snapshot)) return SetDefaultResult::Failed;
    const Endpoint* endpoint = nullptr;
    for (const Endpoint& candidate : snapshot.endpoints) {
        if (candidate.name == name) {
            endpoint = &candidate;
            break;
        }
    }
    if (endpoint == nullptr) return SetDefaultResult::NotFound;

    pa_context* context = connection.Context();
    pa_operation* set = endpoint->flow == eRender
                            ? pa_context_set_default_sink(context, name.c_str(), &OnSet, &connection)
                            : pa_context_set_default_source(context, name.c_str(), &OnSet, &connection);
    if (!Issued(set)) connection.FailWithServerError("cannot ask the audio server to change its default");
    return connection.Run() ? SetDefaultResult::Done : SetDefaultResult::Failed;
}

}  // namespace platform::pulse
