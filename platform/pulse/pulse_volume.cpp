/*
 * Sets one sink's or source's volume or mute in two round trips on the connection: first a lookup
 * by name that copies the device's current channel volumes into a Lookup, then the change itself.
 * Find runs the lookup through Connection::Ask, with OnSink or OnSource as the libpulse callback.
 * Finished runs the change with OnSet. Each setter stops after the lookup unless it returned Done,
 * so NotFound comes only from the lookup. SetServerLevel builds the new channel volumes from the
 * looked-up ones.
 */
#include "pulse_volume.h"

#include <pulse/def.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>
#include <pulse/volume.h>

#include "pulse_level.h"


namespace platform::pulse {

namespace {

// The channel volumes of the one device looked up; none when the server
// does not have it.
struct Lookup {
    // Set inside Ask's callback before the query is issued, so that Missing can report a failure
    // through the request that is running.
    Request* request = nullptr;
    // Stays false when the server ends its list without an entry; Find then turns an answered
    // lookup into NotFound.
    bool found = false;
    pa_cvolume volume{};
};

// A name the server does not know, or cannot take as a name, is simply not
// one of its devices; any other error is a failure.
void Missing(Lookup& lookup, const char* what) {
    // When LookupFoundNothing holds, no failure is recorded, so `found` stays false and the lookup
    // ends as NotFound rather than Failed.
    if (!lookup.request->LookupFoundNothing()) lookup.request->FailWithServerError(what);
}

void OnSink(pa_context*, const pa_sink_info* info, int last, void* data) {
    auto* lookup = static_cast<Lookup*>(data);
    // libpulse's end-of-list flag: negative on an error, zero with an entry in `info`, positive
    // once the list is over.
    if (last < 0) {
        Missing(*lookup, "the audio server did not look up the sink");
    } else if (last == 0 && info != nullptr) {
        lookup->found = true;
        // Kept so that SetServerLevel derives the new volumes from the device's current channels.
        lookup->volume = info->volume;
    }
}

void OnSource(pa_context*, const pa_source_info* info, int last, void* data) {
    auto* lookup = static_cast<Lookup*>(data);
    if (last < 0) {
        Missing(*lookup, "the audio server did not look up the source");
    } else if (last == 0 && info != nullptr) {
        lookup->found = true;
        lookup->volume = info->volume;
    }
}

void OnSet(pa_context*, int success, void* data) {
    // Here the data pointer is the Request itself, as Finished passes it, not a Lookup.
    if (!success) static_cast<Request*>(data)->FailWithServerError("the audio server did not change the volume");
}

// Looks the device up; NotFound and Failed end the operation there.
SetVolumeResult Find(Connection& connection, const std::string& name, EDataFlow flow, Lookup& lookup,
                     std::string& error) {
    // An empty name is answered as NotFound without asking the server.
    if (name.empty()) return SetVolumeResult::NotFound;
    const bool answered = connection.Ask(
        [&](Request& request) {
            lookup.request = &request;
            pa_context* context = request.Context();
            // Only eRender queries sinks; any other flow, eAll included, queries sources.
            request.Track(flow == eRender
                              ? pa_context_get_sink_info_by_name(context, name.c_str(), &OnSink, &lookup)
                              : pa_context_get_source_info_by_name(context, name.c_str(), &OnSource, &lookup),
                          "cannot query the audio server");
        },
        error);
    if (!answered) return SetVolumeResult::Failed;
    // The server answered; only a delivered entry makes the device present.
    return lookup.found ? SetVolumeResult::Done : SetVolumeResult::NotFound;
}

// Sends the change that `send` makes and waits for the server's word.
template <class Send>
SetVolumeResult Finished(Connection& connection, Send send, std::string& error) {
    const bool done = connection.Ask(
        [&](Request& request) {
            // `send` gets the request so it can pass it to OnSet as that callback's data.
            request.Track(send(request.Context(), &request), "cannot ask the audio server to change the volume");
        },
        error);
    return done ? SetVolumeResult::Done : SetVolumeResult::Failed;
}

}  // namespace

SetVolumeResult SetServerLevel(Connection& connection, const std::string& name, EDataFlow flow, float level,
                               std::string& error) {
    Lookup lookup;
    const SetVolumeResult found = Find(connection, name, flow, lookup, error);
    if (found != SetVolumeResult::Done) return found;
    // `volume` lives on this frame until Finished returns, for as long as the lambda refers to it.
    const pa_cvolume volume = ChannelsWithLevel(lookup.volume, level);
    return Finished(
        connection,
        [&](pa_context* context, Request* request) {
            // Chooses sink or source by the same test as Find, so the change goes to the kind of
            // device that was looked up.
            return flow == eRender
                       ? pa_context_set_sink_volume_by_name(context, name.c_str(), &volume, &OnSet, request)
                       : pa_context_set_source_volume_by_name(context, name.c_str(), &volume, &OnSet, request);
        },
        error);
}

// Mute needs no current volume; the lookup here only decides between NotFound and going on to the
// change.
SetVolumeResult SetServerMute(Connection& connection, const std::string& name, EDataFlow flow, bool muted,
                              std::string& error) {
    Lookup lookup;
    const SetVolumeResult found = Find(connection, name, flow, lookup, error);
    if (found != SetVolumeResult::Done) return found;
    return Finished(
        connection,
        [&](pa_context* context, Request* request) {
            return flow == eRender ? pa_context_set_sink_mute_by_name(context, name.c_str(), muted, &OnSet, request)
                                   : pa_context_set_source_mute_by_name(context, name.c_str(), muted, &OnSet,
                                                                        request);
        },
        error);
}

}  // namespace platform::pulse
