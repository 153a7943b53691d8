#include "pulse_snapshot.h"

#include <memory>
#include <utility>
#include <vector>

#include <pulse/introspect.h>
#include <pulse/operation.h>

#include "pulse_mapping.h"
#include "pulse_report.h"

namespace platform::pulse {

namespace {

// The three answers as they come, put together once the last is in. Owned by
// the pending queries: the last one to finish, or to be dropped, frees it.
struct Queries {
    SnapshotDone done;
    Snapshot snapshot;
    std::vector<Endpoint> sinks;
    std::vector<Endpoint> sources;
    int pending = 3;
    bool failed = false;

    void Fail(pa_context* context, const char* what) {
        if (failed) return;
        failed = true;
        done(false, {}, std::string(what) + ": " + ContextError(context));
    }

    void Done() {
        if (--pending > 0 || failed) return;
        snapshot.endpoints = std::move(sinks);
        for (auto& source : sources) snapshot.endpoints.push_back(std::move(source));
        done(true, std::move(snapshot), {});
    }
};

void OnServerInfo(pa_context* context, const pa_server_info* info, void* data) {
    auto* queries = static_cast<Queries*>(data);
    if (info == nullptr) {
        queries->Fail(context, "the audio server did not tell its defaults");
        return;
    }
    if (info->default_sink_name != nullptr) queries->snapshot.defaultSink = info->default_sink_name;
    if (info->default_source_name != nullptr) queries->snapshot.defaultSource = info->default_source_name;
    queries->Done();
}

void OnSink(pa_context* context, const pa_sink_info* info, int last, void* data) {
    auto* queries = static_cast<Queries*>(data);
    if (last < 0) {
        queries->Fail(context, "the audio server did not list its sinks");
    } else if (last > 0) {
        queries->Done();
    } else if (info != nullptr) {
        queries->sinks.push_back(EndpointFromSink(*info));
    }
}

void OnSource(pa_context* context, const pa_source_info* info, int last, void* data) {
    auto* queries = static_cast<Queries*>(data);
    if (last < 0) {
        queries->Fail(context, "the audio server did not list its sources");
    } else if (last > 0) {
        queries->Done();
    } else if (info != nullptr) {
        queries->sources.push_back(EndpointFromSource(*info));
    }
}

}  // namespace

bool QuerySnapshot(pa_context* context, SnapshotDone done) {
    // libpulse never frees an operation's user data, and the three answers
    // may end in any order, answered or dropped with the context: each
    // operation holds a share of the queries until it ends.
    auto queries = std::make_shared<Queries>();
    queries->done = std::move(done);
    pa_operation* operations[] = {
        pa_context_get_server_info(context, &OnServerInfo, queries.get()),
        pa_context_get_sink_info_list(context, &OnSink, queries.get()),
        pa_context_get_source_info_list(context, &OnSource, queries.get()),
    };
    bool sent = true;
    for (pa_operation* operation : operations) sent = sent && operation != nullptr;
    // Nothing is told for a set sent only in part.
    if (!sent) queries->failed = true;
    for (pa_operation* operation : operations) {
        if (operation == nullptr) continue;
        pa_operation_set_state_callback(
            operation,
            [](pa_operation* ended, void* share) {
                if (pa_operation_get_state(ended) != PA_OPERATION_RUNNING)
                    delete static_cast<std::shared_ptr<Queries>*>(share);
            },
            new std::shared_ptr<Queries>(queries));
        if (!sent) pa_operation_cancel(operation);
        pa_operation_unref(operation);
    }
    return sent;
}

bool TakeSnapshot(Connection& connection, Snapshot& snapshot) {
    const bool sent = QuerySnapshot(connection.Context(), [&](bool ok, Snapshot&& taken, const std::string& error) {
        if (!ok) {
            connection.Fail(error);
            return;
        }
        snapshot = std::move(taken);
        connection.Finish();
    });
    if (!sent) connection.FailWithServerError("cannot query the audio server");
    return connection.Run();
}

}  // namespace platform::pulse
