// The simulated machine: its endpoints in collection order, the default
// endpoint of each flow and role, and the faults it injects. The parsed file
// is kept beside the model so that a policy change can be written back with
// everything else in it untouched.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "core_audio/com_api.h"
#include "fault_table.h"
#include "platform/audio_system.h"

namespace sim {

// A missing default endpoint or an unknown endpoint ID, as Core Audio reports them.
using platform::kNotFound;

using platform::kFlowCount;
using platform::kRoleCount;

// A property as the file gives it; the machine owns its text, while an
// endpoint read from it holds a copy of its own.
struct PropertyValue {
    using Kind = platform::PropertyValue::Kind;
    Kind kind = Kind::Empty;
    std::wstring text;
    std::uint32_t number = 0;
};

struct Endpoint {
    std::wstring id;
    std::string idUtf8;  // as written in the file, for writing it back
    EDataFlow flow = eRender;
    DWORD state = DEVICE_STATE_ACTIVE;
    bool visible = true;
    float level = 1.0f;  // "volume" / 100
    bool muted = false;
    std::map<std::string, PropertyValue, std::less<>> properties;  // by name in the file

    // A hidden endpoint looks disabled, as it does on Windows.
    DWORD ReportedState() const { return visible ? state : DEVICE_STATE_DISABLED; }
};

// An application's audio session, tied to one endpoint.
struct AudioSession {
    std::wstring id;
    std::size_t endpoint = 0;  // index into Machine::endpoints
    DWORD processId = 0;
    std::wstring process;  // the executable's file name
    std::wstring name;     // display name
    std::wstring iconPath;
    int state = 1;  // 0 "Inactive", 1 "Active", 2 "Expired"
    bool systemSounds = false;
    float level = 1.0f;  // "volume" / 100
    bool muted = false;
};

struct Machine {
    std::string path;
    std::vector<Endpoint> endpoints;
    // Index into `endpoints` of the default for [flow][role], if any.
    std::array<std::array<std::optional<std::size_t>, kRoleCount>, kFlowCount> defaults{};
    std::vector<AudioSession> sessions;  // in file order
    FaultTable faults;
    nlohmann::ordered_json document;

    std::optional<std::size_t> FindEndpoint(std::wstring_view id) const;
    std::optional<std::size_t> FindSession(std::wstring_view id) const;
};

// Names as the file writes them; nullptr for a value outside the range.
const char* FlowName(int flow);
const char* RoleName(int role);
// "Inactive", "Active", "Expired" (AudioSessionState values).
const char* SessionStateName(int state);
std::optional<int> SessionStateByName(std::string_view name);
std::optional<int> FlowByName(std::string_view name);
std::optional<int> RoleByName(std::string_view name);

}  // namespace sim
