// Watching the sessions of the active endpoints: a session notification on
// each endpoint's session manager and session events on each session only say
// that something may have changed; the sessions are then listed again and
// compared with the last listing by session ID.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "defsound/audio_session.h"

namespace DefSound {

class SessionCallback;

struct CSessionChange {
    // Moved: the same ID on another endpoint. VolumeChanged: level or mute.
    enum class Kind { Added, Removed, VolumeChanged, Moved };
    Kind kind = Kind::Added;
    CSession session;  // as it is now; as it was last seen for Removed
};

class CSessionWatch {
public:
    // `changed` is called on the audio system's threads whenever the
    // sessions may have changed: it may only take note, never call back.
    explicit CSessionWatch(std::function<void()> changed);
    ~CSessionWatch();
    CSessionWatch(const CSessionWatch&) = delete;
    CSessionWatch& operator=(const CSessionWatch&) = delete;

    // Lists the sessions and registers for their changes. Throws CError,
    // also when a registration fails.
    void Start();

    // Lists the sessions again, registers on the endpoints and sessions new
    // since the last listing, and gives what differs from it. A listing that
    // fails gives nothing, and the next one is compared with the last that
    // did not.
    std::vector<CSessionChange> Changes();

private:
    // Lists the sessions, registering as it goes; throws CError. `strict`:
    // a registration that fails throws too.
    std::vector<CSession> List(bool strict);

    struct Registered;  // one manager's or session's registration

    SessionCallback* callback_ = nullptr;  // one reference, ours
    std::map<std::wstring, std::unique_ptr<Registered>> managers_;  // by endpoint ID
    std::map<std::wstring, std::unique_ptr<Registered>> sessions_;  // by session ID
    std::vector<CSession> last_;
};

}  // namespace DefSound
