/*
 * Builds, at static initialisation, the maps from command-line words to the numbers of the
 * endpoint layer's enumerations and the formatters' field lists. Name tables are narrowed from
 * wide text, and an entry can be left out, as the whole-flow value is for FlowValues. Each map is
 * a std::map, so its words are kept sorted by key; emplace keeps the first number of a repeated
 * word.
 */
#include "commands/option_tables.h"

#include <optional>

#include "defsound/endpoint_kinds.h"
#include "defsound/roles.h"
#include "output/device_fields.h"
#include "output/session_record.h"
#include "output/volume_record.h"

namespace {

template <class Enumeration>
constexpr std::int32_t Number(Enumeration value) {
    return static_cast<std::int32_t>(value);
}

// The names are ASCII.
std::string Narrow(const wchar_t* name) {
    std::string text;
    // Each wide character is cut to one byte.
    for (; *name != L'\0'; ++name) text += static_cast<char>(*name);
    return text;
}

// Every name of an enumeration's table but that of `except`.
template <class Enumeration, std::size_t N>
std::map<std::string, std::int32_t> ValuesOf(const DefSound::EnumName<Enumeration> (&names)[N],
                                             std::optional<Enumeration> except = std::nullopt) {
    std::map<std::string, std::int32_t> values;
    for (const auto& entry : names) {
        // With no `except` the optional is empty and every entry is unequal to it, so all are
        // kept; with Flow::All only that entry is dropped.
        if (entry.value != except) values.emplace(Narrow(entry.name), Number(entry.value));
    }
    return values;
}

std::map<std::string, std::int32_t> RoleNames() {
    std::map<std::string, std::int32_t> values;
    // Roles come from RoleDescriptors, whose entries pair the name with the role.
    for (const auto& descriptor : DefSound::RoleDescriptors)
        values.emplace(Narrow(descriptor.name), Number(descriptor.role));
    return values;
}

std::map<std::string, std::int32_t> StateNames() {
    auto values = ValuesOf(DefSound::kStateNames);
    // If the state table already had "All", emplace keeps the table's number.
    values.emplace("All", Number(DefSound::kAllStates));
    return values;
}

}  // namespace

using DefSound::Flow;

const std::map<std::string, std::int32_t> RoleValues = RoleNames();

// Includes "All", for filters over every flow.
const std::map<std::string, std::int32_t> FlowFilterValues = ValuesOf(DefSound::kFlowNames);

// Without "All", for options that need one flow.
const std::map<std::string, std::int32_t> FlowValues = ValuesOf(DefSound::kFlowNames, std::optional<Flow>(Flow::All));

const std::map<std::string, std::int32_t> StateValues = StateNames();

const std::map<std::string, std::int32_t> FormatValues = {
    {"CSV", Number(CSV)}, {"JSON", Number(JSON)}, {"Multiline", Number(Multiline)}, {"Raw", Number(Raw)}};

const std::map<std::string, std::int32_t> FieldValues = DeviceFieldValues();

const std::map<std::string, std::int32_t> VolumeFieldValues = VolumeRecordFieldValues();

const std::map<std::string, std::int32_t> SessionFieldValues = SessionRecordFieldValues();

// The session kinds have bits but no words here, so --events cannot name them through this table.
const std::map<std::string, std::int32_t> WatchEventValues = {
    {"Added", WatchAdded},           {"Default", WatchDefault},           {"DefaultChanged", WatchDefaultChanged},
    {"Removed", WatchRemoved},       {"StateChanged", WatchStateChanged}, {"VolumeChanged", WatchVolumeChanged}};
