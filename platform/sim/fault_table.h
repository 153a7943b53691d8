// Faults that a simulated machine injects into the calls made on it. Each
// entry names one call and, optionally, filters that narrow which calls of
// that name it hits; the first matching entry in file order wins.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core_audio/com_api.h"

namespace sim {

// What a call can be filtered by; the loader rejects filters a call cannot
// have, so that a fault written for the wrong call is an error, not a no-op.
enum FaultFilter : unsigned {
    kFilterIndex = 1u << 0,  // collection position of the device
    kFilterId = 1u << 1,     // endpoint ID
    kFilterKey = 1u << 2,    // property name as written under "properties"
    kFilterFlow = 1u << 3,   // "Render", "Capture" (and "All" for whole-list calls)
    kFilterRole = 1u << 4,   // "Console", "Multimedia", "Communications"
    kFilterClass = 1u << 5,  // COM class name, for OleRun
    kFilterSession = 1u << 6,  // audio session ID
};

struct CallTraits {
    std::string_view name;
    unsigned filters;  // FaultFilter bits
    bool flowMayBeAll;
    // The call hands back an interface or a string that "null": true can
    // replace by a null pointer.
    bool nullable;
};

// The calls a fault can name, or nullptr for an unknown name.
const CallTraits* FindCall(std::string_view name);

struct Fault {
    std::string call;
    HRESULT hr = E_FAIL;
    bool returnsNull = false;
    // The process is killed (SIGKILL) when the call is made, as by a user or
    // a supervisor from outside: nothing in it runs any more.
    bool killsProcess = false;
    std::optional<std::uint32_t> index;
    std::optional<std::wstring> id;
    std::optional<std::string> key;
    std::optional<int> flow;  // EDataFlow value
    std::optional<int> role;  // ERole value
    std::optional<std::string> className;
    std::optional<std::wstring> session;
};

// One call as the simulated objects describe it when asking for a fault.
// Facts the call does not have stay empty, and a filter on them never matches.
struct CallSite {
    std::string_view call;
    std::optional<std::uint32_t> index;
    const std::wstring* id = nullptr;
    std::string_view key;
    std::optional<int> flow;
    std::optional<int> role;
    std::string_view className;
    const std::wstring* sessionId = nullptr;
};

class FaultTable {
public:
    void Add(Fault fault) { faults_.push_back(std::move(fault)); }
    // The first fault for `site`, or nullptr. A fault that kills the process
    // does so here, so every call that asks for its fault honours it.
    const Fault* Find(const CallSite& site) const;
    // What OleRun gives for an object of `className`: its fault's code, or S_OK.
    HRESULT RunResult(std::string_view className) const;
    bool empty() const { return faults_.empty(); }

private:
    std::vector<Fault> faults_;
};

}  // namespace sim
