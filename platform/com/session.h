// What every COM object of the stand-in works on: the audio system it was
// created over, which every object of the process shares.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/audio_system.h"
#include "platform/fault_hook.h"

namespace platform {

// The audio sessions of every endpoint, read once for all the devices an
// enumerator hands out, when the first of them asks, as the endpoints are
// read once when it is created.
class AudioSessionCache {
public:
    HRESULT Read(AudioSystem& system, std::shared_ptr<const std::vector<AudioSession>>& sessions);

private:
    std::mutex mutex_;
    std::shared_ptr<const std::vector<AudioSession>> sessions_;
};

struct Session {
    std::shared_ptr<AudioSystem> system;
    std::shared_ptr<AudioSessionCache> audioSessions = std::make_shared<AudioSessionCache>();

    // The fault to inject into `site`, if the system has a hook and it says so.
    std::optional<InjectedFault> Fault(const CallSite& site) const {
        const FaultHook* hook = system->Faults();
        if (hook == nullptr) return std::nullopt;
        return hook->Before(site);
    }
};

// The result of a call that an injected fault replaces: its failure code, or
// success without a result for a "null" fault.
inline HRESULT Injected(const InjectedFault& fault) { return fault.returnsNull ? S_OK : fault.hr; }

}  // namespace platform
