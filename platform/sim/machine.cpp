/*
 * Maps the enum values a machine file uses to their names and back, and finds endpoints and
 * sessions by ID. Each name table is indexed by its enum value, so a name's position is its value.
 * Every lookup is a linear scan that returns the first exact match or nothing.
 */
#include "machine.h"

namespace sim {

namespace {
// Position is the value: "Render" is 0, "Capture" 1 and "All" 2, so FlowByName("Capture") gives 1
// and FlowName(1) gives "Capture".
constexpr std::array<const char*, 3> kFlowNames = {"Render", "Capture", "All"};
constexpr std::array<const char*, kRoleCount> kRoleNames = {"Console", "Multimedia", "Communications"};
constexpr std::array<const char*, 3> kSessionStateNames = {"Inactive", "Active", "Expired"};

// The comparison is exact and case-sensitive, so "render" is not found; the index of the first
// equal name is returned.
template <std::size_t N>
std::optional<int> IndexOf(const std::array<const char*, N>& names, std::string_view name) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == names[i]) return static_cast<int>(i);
    return std::nullopt;
}
}  // namespace

// Linear in the number of endpoints, with IDs compared exactly; if two endpoints shared an ID, the
// first would win.
std::optional<std::size_t> Machine::FindEndpoint(std::wstring_view id) const {
    for (std::size_t i = 0; i < endpoints.size(); ++i)
        if (endpoints[i].id == id) return i;
    return std::nullopt;
}

std::optional<std::size_t> Machine::FindSession(std::wstring_view id) const {
    for (std::size_t i = 0; i < sessions.size(); ++i)
        if (sessions[i].id == id) return i;
    return std::nullopt;
}

const char* SessionStateName(int state) {
    // The range check comes before indexing, so -1 or 3 gives nullptr instead of reading outside
    // the table.
    return state >= 0 && state < static_cast<int>(kSessionStateNames.size()) ? kSessionStateNames[state] : nullptr;
}

std::optional<int> SessionStateByName(std::string_view name) { return IndexOf(kSessionStateNames, name); }

const char* FlowName(int flow) {
    return flow >= 0 && flow < static_cast<int>(kFlowNames.size()) ? kFlowNames[flow] : nullptr;
}

const char* RoleName(int role) {
    return role >= 0 && role < static_cast<int>(kRoleNames.size()) ? kRoleNames[role] : nullptr;
}

std::optional<int> FlowByName(std::string_view name) { return IndexOf(kFlowNames, name); }

std::optional<int> RoleByName(std::string_view name) { return IndexOf(kRoleNames, name); }

}  // namespace sim
