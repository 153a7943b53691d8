#include "pulse_volume.h"

#include <pulse/def.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>
#include <pulse/volume.h>

#include "pulse_level.h"


namespace platform::pulse {

namespace {

// The channel volumes of the one device looked up; none when the server
// does not have it.
struct Lookup {
    Connection* connection;
    bool found = false;
    pa_cvolume volume{};
};

// A name the server does not know, or cannot take as a name, is simply not
// one of its devices; any other error is a failure.
void Missing(pa_context* context, Lookup& lookup, const char* what) {
    const int error = pa_context_errno(context);
    if (error == PA_ERR_NOENTITY || error == PA_ERR_INVALID)
        lookup.connection->Finish();
    else
        lookup.connection->FailWithServerError(what);
}

void OnSink(pa_context* context, const pa_sink_info* info, int last, void* data) {
    auto* lookup = static_cast<Lookup*>(data);
    if (last < 0) {
        Missing(context, *lookup, "the audio server did not look up the sink");
    } else if (last > 0) {
        lookup->connection->Finish();
    } else if (info != nullptr) {
        lookup->found = true;
        lookup->volume = info->volume;
    }
}

void OnSource(pa_context* context, const pa_source_info* info, int last, void* data) {
    auto* lookup = static_cast<Lookup*>(data);
    if (last < 0) {
        Missing(context, *lookup, "the audio server did not look up the source");
    } else if (last > 0) {
        lookup->connection->Finish();
    } else if (info != nullptr) {
        lookup->found = true;
        lookup->volume = info->volume;
    }
}

void OnSet(pa_context*, int success, void* data) {
    auto* connection = static_cast<Connection*>(data);
    if (success)
        connection->Finish();
    else
        connection->FailWithServerError("the audio server did not change the volume");
}

bool Issued(pa_operation* operation) {
    if (operation == nullptr) return false;
    pa_operation_unref(operation);
    return true;
}

// Looks the device up; NotFound and Failed end the operation there.
SetVolumeResult Find(Connection& connection, const std::string& name, EDataFlow flow, Lookup& lookup) {
    if (name.empty()) return SetVolumeResult::NotFound;
    pa_context* context = connection.Context();
    pa_operation* operation = flow == eRender
                                  ? pa_context_get_sink_info_by_name(context, name.c_str(), &OnSink, &lookup)
                                  : pa_context_get_source_info_by_name(context, name.c_str(), &OnSource, &lookup);
    if (!Issued(operation)) connection.FailWithServerError("cannot query the audio server");
    if (!connection.Run()) return SetVolumeResult::Failed;
    return lookup.found ? SetVolumeResult::Done : SetVolumeResult::NotFound;
}

SetVolumeResult Finished(Connection& connection, pa_operation* operation) {
    if (!Issued(operation)) connection.FailWithServerError("cannot ask the audio server to change the volume");
    return connection.Run() ? SetVolumeResult::Done : SetVolumeResult::Failed;
}

}  // namespace

SetVolumeResult SetServerLevel(Connection& connection, const std::string& name, EDataFlow flow, float level) {
    Lookup lookup{&connection};
    const SetVolumeResult found = Find(connection, name, flow, lookup);
    if (found != SetVolumeResult::Done) return found;
    const pa_cvolume volume = ChannelsWithLevel(lookup.volume, level);
    pa_context* context = connection.Context();
    return Finished(connection, flow == eRender ? pa_context_set_sink_volume_by_name(context, name.c_str(), &volume,
                                                                                      &OnSet, &connection)
                                                : pa_context_set_source_volume_by_name(context, name.c_str(), &volume,
                                                                                        &OnSet, &connection));
}

SetVolumeResult SetServerMute(Connection& connection, const std::string& name, EDataFlow flow, bool muted) {
    Lookup lookup{&connection};
    const SetVolumeResult found = Find(connection, name, flow, lookup);
    if (found != SetVolumeResult::Done) return found;
    pa_context* context = connection.Context();
    return Finished(connection, flow == eRender
                                    ? pa_context_set_sink_mute_by_name(context, name.c_str(), muted, &OnSet, &connection)
                                    : pa_context_set_source_mute_by_name(context, name.c_str(), muted, &OnSet,
                                                                         &connection));
}

}  // namespace platform::pulse
