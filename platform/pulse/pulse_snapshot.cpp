#include "pulse_snapshot.h"

#include <pulse/introspect.h>
#include <pulse/operation.h>

#include "pulse_mapping.h"

namespace platform::pulse {

namespace {

struct Queries {
    Connection* connection;
    Snapshot* snapshot;
    std::vector<Endpoint> sinks;
    std::vector<Endpoint> sources;
    int pending = 0;

    void Done() {
        if (--pending == 0) connection->Finish();
    }
};

void OnServerInfo(pa_context*, const pa_server_info* info, void* data) {
    auto* queries = static_cast<Queries*>(data);
    if (info == nullptr) {
        queries->connection->FailWithServerError("the audio server did not tell its defaults");
        return;
    }
    if (info->default_sink_name != nullptr) queries->snapshot->defaultSink = info->default_sink_name;
    if (info->default_source_name != nullptr) queries->snapshot->defaultSource = info->default_source_name;
    queries->Done();
}

void OnSink(pa_context*, const pa_sink_info* info, int last, void* data) {
    auto* queries = static_cast<Queries*>(data);
    if (last < 0) {
        queries->connection->FailWithServerError("the audio server did not list its sinks");
    } else if (last > 0) {
        queries->Done();
    } else if (info != nullptr) {
        queries->sinks.push_back(EndpointFromSink(*info));
    }
}

void OnSource(pa_context*, const pa_source_info* info, int last, void* data) {
    auto* queries = static_cast<Queries*>(data);
    if (last < 0) {
        queries->connection->FailWithServerError("the audio server did not list its sources");
    } else if (last > 0) {
        queries->Done();
    } else if (info != nullptr) {
        queries->sources.push_back(EndpointFromSource(*info));
    }
}

// The operation reports through its callback; our reference is not needed.
bool Issued(pa_operation* operation) {
    if (operation == nullptr) return false;
    pa_operation_unref(operation);
    return true;
}

}  // namespace

bool TakeSnapshot(Connection& connection, Snapshot& snapshot) {
    // Operations still pending when Run ends are cancelled when the
    // connection closes, so their callbacks never see `queries` again.
    Queries queries{&connection, &snapshot, {}, {}, 3};
    pa_context* context = connection.Context();
    if (!Issued(pa_context_get_server_info(context, &OnServerInfo, &queries)) ||
        !Issued(pa_context_get_sink_info_list(context, &OnSink, &queries)) ||
        !Issued(pa_context_get_source_info_list(context, &OnSource, &queries))) {
        connection.FailWithServerError("cannot query the audio server");
    }
    if (!connection.Run()) return false;
    snapshot.endpoints = std::move(queries.sinks);
    for (auto& source : queries.sources) snapshot.endpoints.push_back(std::move(source));
    return true;
}

}  // namespace platform::pulse
