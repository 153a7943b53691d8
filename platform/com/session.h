// What every COM object of the stand-in works on: the audio system it was
// created over, which every object of the process shares.
#pragma once

#include <memory>
#include <optional>

#include "platform/audio_system.h"
#include "platform/fault_hook.h"

namespace platform {

struct Session {
    std::shared_ptr<AudioSystem> system;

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
