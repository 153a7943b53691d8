#include "commands/option_tables.h"

#include "defsound/endpoint_kinds.h"
#include "output/output_options.h"

namespace {

template <class Enumeration>
constexpr std::int32_t Number(Enumeration value) {
    return static_cast<std::int32_t>(value);
}

}  // namespace

using DefSound::Flow;
using DefSound::Role;

const std::map<std::string, std::int32_t> RoleValues = {{"Communications", Number(Role::Communications)},
                                                        {"Console", Number(Role::Console)},
                                                        {"Multimedia", Number(Role::Multimedia)}};

const std::map<std::string, std::int32_t> FlowFilterValues = {
    {"All", Number(Flow::All)}, {"Capture", Number(Flow::Capture)}, {"Render", Number(Flow::Render)}};

const std::map<std::string, std::int32_t> FlowValues = {{"Capture", Number(Flow::Capture)},
                                                        {"Render", Number(Flow::Render)}};

const std::map<std::string, std::int32_t> StateValues = {
    {"Active", Number(DefSound::StateActive)},         {"All", Number(DefSound::kAllStates)},
    {"Disabled", Number(DefSound::StateDisabled)},     {"NotPresent", Number(DefSound::StateNotPresent)},
    {"Unplugged", Number(DefSound::StateUnplugged)}};

const std::map<std::string, std::int32_t> FormatValues = {
    {"CSV", Number(CSV)}, {"JSON", Number(JSON)}, {"Multiline", Number(Multiline)}, {"Raw", Number(Raw)}};

const std::map<std::string, std::int32_t> FieldValues = {
    {"All", Number(FieldAll)},   {"Defaults", Number(FieldDefaults)}, {"Description", Number(FieldDescription)},
    {"Flow", Number(FieldFlow)}, {"Guid", Number(FieldGuid)},         {"ID", Number(FieldID)},
    {"Index", Number(FieldIndex)}, {"Name", Number(FieldName)},       {"State", Number(FieldState)}};

const std::map<std::string, std::int32_t> VolumeFieldValues = {
    {"All", Number(VolumeFieldAll)},     {"Flow", Number(VolumeFieldFlow)}, {"ID", Number(VolumeFieldID)},
    {"Index", Number(VolumeFieldIndex)}, {"Muted", Number(VolumeFieldMuted)}, {"Name", Number(VolumeFieldName)},
    {"Volume", Number(VolumeFieldVolume)}};

const std::map<std::string, std::int32_t> WatchEventValues = {
    {"Added", WatchAdded},           {"Default", WatchDefault},           {"DefaultChanged", WatchDefaultChanged},
    {"Removed", WatchRemoved},       {"StateChanged", WatchStateChanged}, {"VolumeChanged", WatchVolumeChanged}};
