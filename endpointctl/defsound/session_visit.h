// The sessions as the enumeration meets them, with their interfaces, for
// those that hold on to them: the listing, the actions and the watch.
#pragma once

#include <functional>
#include <string>

#include "core_audio/audio_session.h"
#include "defsound/audio_session.h"
#include "defsound/com_ptr.h"

namespace DefSound {

// One session as the enumeration meets it: its record and its interfaces.
struct SessionHandle {
    CSession record;
    ComPtr<CoreAudio::IAudioSessionControl2> control;
    ComPtr<CoreAudio::ISimpleAudioVolume> volume;
};

using SessionVisitor = std::function<void(SessionHandle&)>;
// The session manager of the endpoint with the ID given.
using ManagerVisitor =
    std::function<void(const ComPtr<CoreAudio::IAudioSessionManager2>&, const std::wstring&)>;

// A device enumerator; throws CError when it cannot be made.
ComPtr<IMMDeviceEnumerator> NewSessionsEnumerator();

// Calls `visitManager` (when given) for each active endpoint of `flow`, and
// `visit` for each of its sessions. Throws CError when a call fails.
void VisitActiveSessions(IMMDeviceEnumerator& enumerator, Flow flow, const SessionVisitor& visit,
                         const ManagerVisitor& visitManager);

}  // namespace DefSound
