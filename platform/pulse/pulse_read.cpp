/*
 * Reads the audio server's state through a Connection, one exchange per Ask, with callbacks that
 * fill a Gathered record through its data pointer. ReadServer asks for the server info and the
 * sink or source lists together and joins them, sinks first. ReadServerEndpoint looks one name up
 * as both a sink and a source. ReadServerDefault first asks for the default names, then looks up
 * the chosen one in a second exchange. Any exchange that goes unanswered ends in false or Failed.
 */
#include "pulse_read.h"

#include <optional>
#include <vector>

#include <pulse/introspect.h>

#include "pulse_mapping.h"

namespace platform::pulse {

namespace {

// What one exchange gathers; the callbacks fill it as the answers come.
struct Gathered {
    // Set when an exchange starts, so the callbacks can report failures to its request.
    Request* request = nullptr;
    Snapshot server;
    std::vector<Endpoint> sinks;
    std::vector<Endpoint> sources;
    // For a lookup by name: whether the server said it has no such one.
    bool missing = false;
};

// A null info means the query failed. A default name the server leaves null stays empty, which
// later reads as no default.
void OnServerInfo(pa_context*, const pa_server_info* info, void* data) {
    auto* gathered = static_cast<Gathered*>(data);
    if (info == nullptr) {
        gathered->request->FailWithServerError("the audio server did not tell its defaults");
        return;
    }
    if (info->default_sink_name != nullptr) gathered->server.defaultSink = info->default_sink_name;
    if (info->default_source_name != nullptr) gathered->server.defaultSource = info->default_source_name;
}

// These overloads let the OnEndpoint template pick the sink or source mapper from the info type
// alone.
Endpoint FromServerInfo(const pa_sink_info& info) { return EndpointFromSink(info); }
Endpoint FromServerInfo(const pa_source_info& info) { return EndpointFromSource(info); }

// List callback shared by sinks and sources. A negative last is an error: for a lookup by name the
// request may say nothing was found, which marks the name missing instead of failing. Zero carries
// one entry, and a positive last ends the list.
template <EDataFlow kFlow, class Info>
void OnEndpoint(pa_context*, const Info* info, int last, void* data) {
    auto* gathered = static_cast<Gathered*>(data);
    if (last < 0) {
        if (gathered->request->LookupFoundNothing())
            gathered->missing = true;
        else
            gathered->request->FailWithServerError(kFlow == eRender ? "the audio server did not list its sinks"
                                                                    : "the audio server did not list its sources");
    } else if (last == 0 && info != nullptr) {
        (kFlow == eRender ? gathered->sinks : gathered->sources).push_back(FromServerInfo(*info));
    }
}

// eAll asks for both lists, eRender for sinks only and eCapture for sources only. Each operation
// is handed to Track with its error text.
void AskForList(Request& request, EDataFlow flow, Gathered& gathered) {
    pa_context* context = request.Context();
    if (flow != eCapture)
        request.Track(pa_context_get_sink_info_list(context, &OnEndpoint<eRender, pa_sink_info>, &gathered),
                      "cannot query the audio server");
    if (flow != eRender)
        request.Track(pa_context_get_source_info_list(context, &OnEndpoint<eCapture, pa_source_info>, &gathered),
                      "cannot query the audio server");
}

// The same flow choice as AskForList. With eAll the name is looked up both as a sink and as a
// source.
void AskByName(Request& request, EDataFlow flow, const std::string& name, Gathered& gathered) {
    pa_context* context = request.Context();
    if (flow != eCapture)
        request.Track(pa_context_get_sink_info_by_name(context, name.c_str(), &OnEndpoint<eRender, pa_sink_info>,
                                                       &gathered),
                      "cannot query the audio server");
    if (flow != eRender)
        request.Track(pa_context_get_source_info_by_name(context, name.c_str(),
                                                         &OnEndpoint<eCapture, pa_source_info>, &gathered),
                      "cannot query the audio server");
}

// The one gathered endpoint named exactly `name`: pipewire-pulse answers a
// sink lookup for "X.monitor" with sink X.
ReadResult Named(Gathered& gathered, const std::string& name, Endpoint& endpoint) {
    // Sinks are searched before sources. The first exact match is moved out, so the Gathered is
    // spent afterwards.
    for (auto* list : {&gathered.sinks, &gathered.sources}) {
        for (Endpoint& candidate : *list) {
            if (candidate.name != name) continue;
            endpoint = std::move(candidate);
            return ReadResult::Found;
        }
    }
    return ReadResult::NotFound;
}

}  // namespace

// One exchange asks for the server info and the lists together. server is changed only when the
// exchange was answered.
bool ReadServer(Connection& connection, EDataFlow flow, Snapshot& server, std::string& error) {
    Gathered gathered;
    const bool answered = connection.Ask(
        [&](Request& request) {
            gathered.request = &request;
            request.Track(pa_context_get_server_info(request.Context(), &OnServerInfo, &gathered),
                          "cannot query the audio server");
            AskForList(request, flow, gathered);
        },
        error);
    if (!answered) return false;
    // The defaults come from the server info first, then sinks go before sources. This is the
    // order in which the enumerator lists them.
    server = std::move(gathered.server);
    server.endpoints = std::move(gathered.sinks);
    server.endpoints.reserve(server.endpoints.size() + gathered.sources.size());
    for (Endpoint& source : gathered.sources) server.endpoints.push_back(std::move(source));
    return true;
}

ReadResult ReadServerEndpoint(Connection& connection, const std::string& name, Endpoint& endpoint,
                              std::string& error) {
    // An empty name is taken as not found without asking the server.
    if (name.empty()) return ReadResult::NotFound;
    Gathered gathered;
    const bool answered = connection.Ask(
        [&](Request& request) {
            gathered.request = &request;
            AskByName(request, eAll, name, gathered);
        },
        error);
    if (!answered) return ReadResult::Failed;
    return Named(gathered, name, endpoint);
}

// Two exchanges are needed, because the name to look up is known only once the server info has
// come back.
ReadResult ReadServerDefault(Connection& connection, EDataFlow flow, Endpoint& endpoint, std::string& error) {
    Gathered told;
    const bool answered = connection.Ask(
        [&](Request& request) {
            told.request = &request;
            request.Track(pa_context_get_server_info(request.Context(), &OnServerInfo, &told),
                          "cannot query the audio server");
        },
        error);
    if (!answered) return ReadResult::Failed;
    const std::string name = flow == eRender ? told.server.defaultSink : told.server.defaultSource;
    // A server with no default for this flow gives NotFound, not Failed.
    if (name.empty()) return ReadResult::NotFound;
    Gathered gathered;
    if (!connection.Ask(
            [&](Request& request) {
                gathered.request = &request;
                AskByName(request, flow, name, gathered);
            },
            error))
        return ReadResult::Failed;
    return Named(gathered, name, endpoint);
}

}  // namespace platform::pulse
