// Fault injection as a wrapper around the audio system, as leveldb's
// fault-injection environment wraps the real one: the COM objects describe
// each call to the hook before making it, and the hook may make it fail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core_audio/com_api.h"

namespace platform {

// One call as the COM objects describe it. Facts the call does not have stay
// empty, and a filter on them never matches.
struct CallSite {
    std::string_view call;  // "IMMDeviceCollection::Item", "CoCreateInstance(CPolicyConfig)", "OleRun"
    std::optional<std::uint32_t> index;  // collection position of the device
    const std::wstring* id = nullptr;    // endpoint ID
    const PROPERTYKEY* key = nullptr;    // property read
    std::optional<int> flow;             // EDataFlow value
    std::optional<int> role;             // ERole value
    std::string_view className;          // for OleRun
    const std::wstring* sessionId = nullptr;  // audio session
};

struct InjectedFault {
    HRESULT hr = E_FAIL;
    // The call succeeds but hands back a null interface or string.
    bool returnsNull = false;
};

class FaultHook {
public:
    virtual ~FaultHook() = default;
    virtual std::optional<InjectedFault> Before(const CallSite& site) const = 0;
};

}  // namespace platform
