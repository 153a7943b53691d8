#include "pulse_sessions.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>

#include <pulse/def.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/operation.h>
#include <pulse/proplist.h>
#include <pulse/volume.h>

#include "platform/utf8.h"
#include "pulse_level.h"

namespace platform::pulse {

namespace {

constexpr std::string_view kSinkInput = "sink-input:";
constexpr std::string_view kSourceOutput = "source-output:";

// A stream as listed, before its endpoint's name and position are known.
struct Stream {
    std::uint32_t endpointIndex;
    AudioSession session;
};

// An endpoint that a stream is on: its name, once the server has told it,
// made wide once a stream is placed on it.
struct ListedEndpoint {
    std::optional<std::string> name;
    std::optional<std::wstring> wideName;
};
using ListedEndpoints = std::map<std::uint32_t, ListedEndpoint>;

// What one exchange reads: the streams, and the endpoints they are on. Only
// those endpoints are asked for, by index, as their first stream arrives;
// for a read of one endpoint, only that one, by name.
struct Listing {
    Request* request = nullptr;
    std::string only;  // the endpoint asked for; empty: every one
    ListedEndpoints sinks;
    ListedEndpoints sources;
    std::vector<Stream> playing;
    std::vector<Stream> recording;
};

std::wstring Property(const pa_proplist* properties, const char* key) {
    const char* value = properties != nullptr ? pa_proplist_gets(properties, key) : nullptr;
    return value != nullptr ? DecodeUtf8(value) : std::wstring();
}

// `kind` (kSinkInput or kSourceOutput) followed by the decimal digits of `index`.
std::wstring StreamId(std::string_view kind, std::uint32_t index) {
    wchar_t text[kSourceOutput.size() + 10];
    std::size_t end = 0;
    for (const char c : kind) text[end++] = static_cast<wchar_t>(c);
    wchar_t digits[10];
    std::size_t start = std::size(digits);
    do {
        digits[--start] = static_cast<wchar_t>(L'0' + index % 10);
        index /= 10;
    } while (index != 0);
    while (start < std::size(digits)) text[end++] = digits[start++];
    return std::wstring(text, end);
}

// A process ID the client does not give, or gives as no number, is 0.
DWORD ProcessIdOf(const pa_proplist* properties) {
    const char* given = properties != nullptr ? pa_proplist_gets(properties, PA_PROP_APPLICATION_PROCESS_ID) : nullptr;
    if (given == nullptr) return 0;
    // Plain digits, as clients write it, are read as they are; anything else
    // as the C library reads a wide number.
    const std::string_view text(given);
    if (!text.empty() && text.size() <= 9 &&
        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        DWORD value = 0;
        for (const char c : text) value = value * 10 + static_cast<DWORD>(c - '0');
        return value;
    }
    const std::wstring processId = DecodeUtf8(text);
    wchar_t* end = nullptr;
    const unsigned long long value = std::wcstoull(processId.c_str(), &end, 10);
    if (!processId.empty() && end != nullptr && *end == L'\0' && value <= 0xFFFFFFFFull)
        return static_cast<DWORD>(value);
    return 0;
}

// Streams describe themselves with the same fields under different types.
template <class Info>
Stream FromStream(const Info& info, std::string_view kind, std::uint32_t endpointIndex, EDataFlow flow) {
    Stream stream{endpointIndex, {}};
    AudioSession& session = stream.session;
    session.id = StreamId(kind, info.index);
    session.flow = flow;
    const pa_proplist* properties = info.proplist;
    session.processId = ProcessIdOf(properties);
    session.processName = Property(properties, PA_PROP_APPLICATION_PROCESS_BINARY);
    session.displayName = Property(properties, PA_PROP_APPLICATION_NAME);
    if (session.displayName.empty()) session.displayName = Property(properties, PA_PROP_MEDIA_NAME);
    session.iconPath = Property(properties, PA_PROP_APPLICATION_ICON_NAME);
    session.state = info.corked ? 0 : 1;
    if (info.has_volume && pa_cvolume_valid(&info.volume)) session.level = LevelOfChannels(info.volume);
    session.muted = info.mute != 0;
    return stream;
}

// A lookup of an endpoint that the server answers with "no such entity" (or
// with "invalid" for a name it cannot take) found nothing: the endpoint has
// gone since its stream was listed, or never had that name.
template <class Info>
void OnEndpoint(const Info* info, int last, Listing& listing, ListedEndpoints& endpoints, const char* what) {
    if (last < 0) {
        if (!listing.request->LookupFoundNothing()) listing.request->FailWithServerError(what);
    } else if (last == 0 && info != nullptr && info->name != nullptr) {
        // pipewire-pulse answers a sink lookup for "X.monitor" with sink X.
        if (!listing.only.empty() && listing.only != info->name) return;
        endpoints[info->index].name = info->name;
    }
}

void OnSink(pa_context*, const pa_sink_info* info, int last, void* data) {
    auto* listing = static_cast<Listing*>(data);
    OnEndpoint(info, last, *listing, listing->sinks, "the audio server did not list its sinks");
}

void OnSource(pa_context*, const pa_source_info* info, int last, void* data) {
    auto* listing = static_cast<Listing*>(data);
    OnEndpoint(info, last, *listing, listing->sources, "the audio server did not list its sources");
}

// Asks for the endpoint `index` the first time a stream on it arrives,
// unless the read is of one endpoint, asked for by name already.
template <class Ask, class OnAnswer>
void AskForEndpoint(Listing& listing, ListedEndpoints& endpoints, std::uint32_t index, Ask ask, OnAnswer onAnswer) {
    if (!listing.only.empty() || !endpoints.emplace(index, ListedEndpoint{}).second) return;
    listing.request->Track(ask(listing.request->Context(), index, onAnswer, &listing), "cannot query the audio server");
}

void OnSinkInput(pa_context*, const pa_sink_input_info* info, int last, void* data) {
    auto* listing = static_cast<Listing*>(data);
    if (last < 0) {
        listing->request->FailWithServerError("the audio server did not list its playback streams");
    } else if (last == 0 && info != nullptr && info->sink != PA_INVALID_INDEX) {
        listing->playing.push_back(FromStream(*info, kSinkInput, info->sink, eRender));
        AskForEndpoint(*listing, listing->sinks, info->sink, &pa_context_get_sink_info_by_index, &OnSink);
    }
}

void OnSourceOutput(pa_context*, const pa_source_output_info* info, int last, void* data) {
    auto* listing = static_cast<Listing*>(data);
    if (last < 0) {
        listing->request->FailWithServerError("the audio server did not list its recording streams");
    } else if (last == 0 && info != nullptr && info->source != PA_INVALID_INDEX) {
        listing->recording.push_back(FromStream(*info, kSourceOutput, info->source, eCapture));
        AskForEndpoint(*listing, listing->sources, info->source, &pa_context_get_source_info_by_index, &OnSource);
    }
}

// Streams whose endpoint the server named, named by it and keyed by the
// endpoint's place (`flowOrder`, then its index, the order in which the
// server lists endpoints); the endpoint and the stream may come and go
// between the queries.
void Place(std::vector<Stream>& streams, ListedEndpoints& endpoints, std::uint64_t flowOrder,
           std::vector<std::pair<std::uint64_t, AudioSession>>& placed) {
    for (Stream& stream : streams) {
        const auto found = endpoints.find(stream.endpointIndex);
        if (found == endpoints.end() || !found->second.name) continue;
        ListedEndpoint& endpoint = found->second;
        if (!endpoint.wideName) endpoint.wideName = DecodeUtf8(*endpoint.name);
        stream.session.endpointId = *endpoint.wideName;
        placed.emplace_back((flowOrder << 32) | stream.endpointIndex, std::move(stream.session));
    }
}

// The kind and index that a session ID names.
struct StreamRef {
    bool playing = true;
    std::uint32_t index = 0;
};

std::optional<StreamRef> ParseId(std::wstring_view id) {
    const std::string text = EncodeUtf8(id);
    std::string_view rest = text;
    StreamRef ref;
    if (rest.substr(0, kSinkInput.size()) == kSinkInput) {
        rest.remove_prefix(kSinkInput.size());
    } else if (rest.substr(0, kSourceOutput.size()) == kSourceOutput) {
        rest.remove_prefix(kSourceOutput.size());
        ref.playing = false;
    } else {
        return std::nullopt;
    }
    if (rest.empty() || rest.size() > 10) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : rest) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    if (value >= PA_INVALID_INDEX) return std::nullopt;
    ref.index = static_cast<std::uint32_t>(value);
    return ref;
}

// The one stream looked up: whether the server has it, and its volume.
struct Lookup {
    Request* request = nullptr;
    bool found = false;
    pa_cvolume volume{};
};

template <class Info>
void OnLookup(pa_context* context, const Info* info, int last, void* data) {
    auto* lookup = static_cast<Lookup*>(data);
    if (last < 0) {
        // A stream that has ended is simply not there.
        if (pa_context_errno(context) != PA_ERR_NOENTITY)
            lookup->request->FailWithServerError("the audio server did not look up the stream");
    } else if (last == 0 && info != nullptr) {
        lookup->found = true;
        lookup->volume = info->volume;
    }
}

SessionChangeResult Find(Connection& connection, const StreamRef& ref, Lookup& lookup, std::string& error) {
    const bool answered = connection.Ask(
        [&](Request& request) {
            lookup.request = &request;
            pa_context* context = request.Context();
            request.Track(ref.playing ? pa_context_get_sink_input_info(context, ref.index,
                                                                       &OnLookup<pa_sink_input_info>, &lookup)
                                      : pa_context_get_source_output_info(context, ref.index,
                                                                          &OnLookup<pa_source_output_info>, &lookup),
                          "cannot query the audio server");
        },
        error);
    if (!answered) return SessionChangeResult::Failed;
    return lookup.found ? SessionChangeResult::Done : SessionChangeResult::NotFound;
}

// How a change ended: a stream or target that went meanwhile is not found.
struct Change {
    Request* request = nullptr;
    bool notFound = false;
};

void OnChanged(pa_context* context, int success, void* data) {
    auto* change = static_cast<Change*>(data);
    if (success) return;
    if (pa_context_errno(context) == PA_ERR_NOENTITY)
        change->notFound = true;
    else
        change->request->FailWithServerError("the audio server did not change the stream");
}

// Sends the change that `send` makes and waits for the server's word.
template <class Send>
SessionChangeResult Finished(Connection& connection, Send send, std::string& error) {
    Change change;
    const bool done = connection.Ask(
        [&](Request& request) {
            change.request = &request;
            request.Track(send(request.Context(), &change), "cannot ask the audio server to change the stream");
        },
        error);
    if (!done) return SessionChangeResult::Failed;
    return change.notFound ? SessionChangeResult::NotFound : SessionChangeResult::Done;
}

}  // namespace

bool ReadServerSessions(Connection& connection, std::string_view endpoint, std::vector<AudioSession>& sessions,
                        std::string& error) {
    Listing listing;
    listing.only = endpoint;
    const bool answered = connection.Ask(
        [&](Request& request) {
            listing.request = &request;
            pa_context* context = request.Context();
            if (!listing.only.empty()) {
                const char* name = listing.only.c_str();
                request.Track(pa_context_get_sink_info_by_name(context, name, &OnSink, &listing),
                              "cannot query the audio server");
                request.Track(pa_context_get_source_info_by_name(context, name, &OnSource, &listing),
                              "cannot query the audio server");
            }
            request.Track(pa_context_get_sink_input_info_list(context, &OnSinkInput, &listing),
                          "cannot query the audio server");
            request.Track(pa_context_get_source_output_info_list(context, &OnSourceOutput, &listing),
                          "cannot query the audio server");
        },
        error);
    if (!answered) return false;

    std::vector<std::pair<std::uint64_t, AudioSession>> placed;
    placed.reserve(listing.playing.size() + listing.recording.size());
    Place(listing.playing, listing.sinks, 0, placed);
    Place(listing.recording, listing.sources, 1, placed);
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    sessions.clear();
    sessions.reserve(placed.size());
    for (auto& [position, session] : placed) sessions.push_back(std::move(session));
    return true;
}

SessionChangeResult SetServerSessionLevel(Connection& connection, std::wstring_view id, float level,
                                          std::string& error) {
    const auto ref = ParseId(id);
    if (!ref) return SessionChangeResult::NotFound;
    Lookup lookup;
    if (const SessionChangeResult found = Find(connection, *ref, lookup, error); found != SessionChangeResult::Done)
        return found;
    const pa_cvolume volume = ChannelsWithLevel(lookup.volume, level);
    return Finished(
        connection,
        [&](pa_context* context, Change* change) {
            return ref->playing ? pa_context_set_sink_input_volume(context, ref->index, &volume, &OnChanged, change)
                                : pa_context_set_source_output_volume(context, ref->index, &volume, &OnChanged, change);
        },
        error);
}

SessionChangeResult SetServerSessionMute(Connection& connection, std::wstring_view id, bool muted, std::string& error) {
    const auto ref = ParseId(id);
    if (!ref) return SessionChangeResult::NotFound;
    return Finished(
        connection,
        [&](pa_context* context, Change* change) {
            return ref->playing ? pa_context_set_sink_input_mute(context, ref->index, muted, &OnChanged, change)
                                : pa_context_set_source_output_mute(context, ref->index, muted, &OnChanged, change);
        },
        error);
}

SessionChangeResult MoveServerSession(Connection& connection, std::wstring_view id, const std::string& endpoint,
                                      std::string& error) {
    const auto ref = ParseId(id);
    if (!ref || endpoint.empty()) return SessionChangeResult::NotFound;
    return Finished(
        connection,
        [&](pa_context* context, Change* change) {
            return ref->playing ? pa_context_move_sink_input_by_name(context, ref->index, endpoint.c_str(), &OnChanged,
                                                                     change)
                                : pa_context_move_source_output_by_name(context, ref->index, endpoint.c_str(),
                                                                        &OnChanged, change);
        },
        error);
}

}  // namespace platform::pulse
