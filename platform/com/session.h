// What every COM object of the stand-in works on: the audio system it was
// created over, which every object of the process shares.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio_system.h"
#include "platform/fault_hook.h"

namespace platform {

// The audio sessions of every endpoint, read once for all the devices an
// enumerator hands out, when the first of them asks, as the endpoints are
// read once when it is created.
// They are kept by endpoint, so that each device's enumerator takes its own
// without copying or searching the whole list.
class AudioSessionCache {
public:
    // The sessions of the endpoint `endpointId` of `flow`, in order.
    HRESULT ReadEndpoint(AudioSystem& system, const std::wstring& endpointId, EDataFlow flow,
                         std::shared_ptr<const std::vector<AudioSession>>& sessions);

private:
    HRESULT ReadLocked(AudioSystem& system);

    std::mutex mutex_;
    bool read_ = false;
    std::map<std::pair<std::wstring, EDataFlow>, std::shared_ptr<const std::vector<AudioSession>>> byEndpoint_;
};

struct Session {
    std::shared_ptr<AudioSystem> system;
    std::shared_ptr<AudioSessionCache> audioSessions = std::make_shared<AudioSessionCache>();

    // The fault to inject into `site`, if the system has a hook and it says so.
    std::optional<InjectedFault> Fault(const CallSite& site) const {
        return FaultAt([&site]() -> const CallSite& { return site; });
    }
    // The same, with the site described only when there is a hook to ask:
    // every call of every object asks, and most systems have none.
    template <class DescribeSite>
    std::optional<InjectedFault> FaultAt(DescribeSite describe) const {
        const FaultHook* hook = system->Faults();
        if (hook == nullptr) return std::nullopt;
        return hook->Before(describe());
    }
};

// The result of a call that an injected fault replaces: its failure code, or
// success without a result for a "null" fault.
inline HRESULT Injected(const InjectedFault& fault) { return fault.returnsNull ? S_OK : fault.hr; }

}  // namespace platform
