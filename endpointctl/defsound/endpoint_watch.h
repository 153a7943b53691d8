// Watching the endpoints for changes: an IMMNotificationClient registered
// with the enumerator queues what the audio system reports, on whatever
// thread it reports it, and the watching thread takes the events in order.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "defsound/com_ptr.h"
#include "defsound/endpoint_event.h"
#include "defsound/session_watch.h"
#include "core_audio/com_api.h"

namespace DefSound {

class EventQueue;
class NotificationClient;
class VolumeCallback;

// What an endpoint is called and which flow it belongs to.
struct CEndpointIdentity {
    std::wstring name;
    std::optional<Flow> flow;  // none: not known
};

class CEndpointWatch {
public:
    CEndpointWatch();
    ~CEndpointWatch();
    CEndpointWatch(const CEndpointWatch&) = delete;
    CEndpointWatch& operator=(const CEndpointWatch&) = delete;

    // Registers for notifications, and for the level and mute of each active
    // endpoint (and with `sessions`, for the sessions of each); every change
    // after this returns is queued. Throws CError.
    void Start(bool sessions = false);

    enum class Wake { Event, StopRequested, DeadlinePassed, Lost };
    // Blocks until the next event (placed in `event`), a stop request, the
    // deadline, or the loss of the audio system (its HRESULT in
    // `lostCode`), whichever comes first. A stop request comes before the
    // events queued, those before a loss. An endpoint added or become
    // active gets its volume watched from then on; one removed is no longer
    // watched, and is forgotten once the next event is asked for.
    Wake Wait(std::optional<std::chrono::steady_clock::time_point> deadline, CEndpointEvent& event,
              HRESULT& lostCode);

    // After a SessionsChanged event: how the sessions changed since the last
    // call (or Start).
    std::vector<CSessionChange> SessionChanges();

    // Makes Wait return StopRequested; callable from any thread, also after
    // the watch is gone.
    std::function<void()> StopRequester() const;

    // Name and flow of the endpoint as last seen, read anew when it was not
    // seen yet or `refresh` asks for it (unless the last Wait read it for
    // this event); an empty name and no flow for one never seen.
    CEndpointIdentity Identify(const std::wstring& id, bool refresh);

    // The volume callbacks registered now, and the endpoints whose names are
    // kept: what a watch holds grows with the endpoints there are, never
    // with those that came and went.
    std::size_t WatchedVolumes() const { return volumes_.size(); }
    std::size_t RememberedEndpoints() const { return seen_.size(); }

private:
    // Name and flow of every endpoint, from one listing.
    void Remember();
    // Reads the endpoint by its ID and remembers its name and flow; its
    // state, or none when it cannot be read (then one listing is tried for
    // the name, as when the watch began).
    std::optional<StateMask> Learn(const std::wstring& id);
    // Registers a volume callback on each active endpoint not watched yet.
    // A failure throws CError.
    void WatchVolumes();
    // Registers a volume callback on the endpoint. `strict`: a failure throws
    // CError; otherwise the endpoint is left unwatched.
    void WatchVolume(const std::wstring& id, bool strict);
    bool Watched(const std::wstring& id) const;
    // Unregisters the endpoint's volume callback, if it has one.
    void StopWatchingVolume(const std::wstring& id);

    struct WatchedVolume;  // one endpoint's volume and the callback registered on it

    std::shared_ptr<EventQueue> queue_;
    ComPtr<IMMDeviceEnumerator> enumerator_;
    NotificationClient* client_ = nullptr;  // one reference, ours
    bool registered_ = false;
    std::map<std::wstring, CEndpointIdentity> seen_;
    std::optional<std::wstring> learned_;   // read by the last Wait, for its event
    std::optional<std::wstring> departed_;  // removed by the last event: forgotten at the next
    std::vector<std::unique_ptr<WatchedVolume>> volumes_;
    std::unique_ptr<CSessionWatch> sessions_;  // none unless sessions are watched
};

}  // namespace DefSound
