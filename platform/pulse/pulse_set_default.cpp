#include "pulse_set_default.h"

#include <pulse/def.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>

namespace platform::pulse {

namespace {

struct Lookup {
    Connection* connection;
    bool isSink = false;
    bool isSource = false;
    int pending = 2;

    void Done() {
        if (--pending == 0) connection->Finish();
    }
    // A name the server does not know, or cannot take as a name, is simply
    // not one of its devices; any other error is a failure.
    void Missing(pa_context* context, const char* what) {
        const int error = pa_context_errno(context);
        if (error == PA_ERR_NOENTITY || error == PA_ERR_INVALID)
            Done();
        else
            connection->FailWithServerError(what);
    }
};

void OnSink(pa_context* context, const pa_sink_info* info, int last, void* data) {
    auto* lookup = static_cast<Lookup*>(data);
    if (last < 0)
        lookup->Missing(context, "the audio server did not look up the sink");
    else if (last > 0)
        lookup->Done();
    else if (info != nullptr)
        lookup->isSink = true;
}

void OnSource(pa_context* context, const pa_source_info* info, int last, void* data) {
    auto* lookup = static_cast<Lookup*>(data);
    if (last < 0)
        lookup->Missing(context, "the audio server did not look up the source");
    else if (last > 0)
        lookup->Done();
    else if (info != nullptr)
        lookup->isSource = true;
}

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
    pa_context* context = connection.Context();

    // Both lookups at once: names are unique across sinks and sources.
    Lookup lookup{&connection};
    if (!Issued(pa_context_get_sink_info_by_name(context, name.c_str(), &OnSink, &lookup)) ||
        !Issued(pa_context_get_source_info_by_name(context, name.c_str(), &OnSource, &lookup))) {
        connection.FailWithServerError("cannot query the audio server");
    }
    if (!connection.Run()) return SetDefaultResult::Failed;
    if (!lookup.isSink && !lookup.isSource) return SetDefaultResult::NotFound;

    pa_operation* set = lookup.isSink ? pa_context_set_default_sink(context, name.c_str(), &OnSet, &connection)
                                      : pa_context_set_default_source(context, name.c_str(), &OnSet, &connection);
    if (!Issued(set)) connection.FailWithServerError("cannot ask the audio server to change its default");
    return connection.Run() ? SetDefaultResult::Done : SetDefaultResult::Failed;
}

}  // namespace platform::pulse
