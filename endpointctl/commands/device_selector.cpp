/*
 * Builds the selector options on a subcommand and turns their parsed values into a choice of one
 * record. AddSelectorGroup binds --id, --name, --index and --default into a DeviceSelector,
 * writing the command's checkpoints as it adds each one; AddFlowFilterOption and AddRoleOption add
 * --flow and --role to a caller's group, tied to the --default flag. After parsing, SelectDevice
 * scans the listing in a fixed order of precedence and yields an index, all records or a not-found
 * status. SelectionGone yields the same status without a listing.
 */
#include "commands/device_selector.h"

#include <algorithm>
#include <cstdlib>

#include <CLI/CLI.hpp>

#include "commands/option_group.h"

#include "commands/option_tables.h"
#include "defsound/trace.h"
#include "text/text_conversion.h"

using DefSound::Checkpoint;
using DefSound::WriteTrace;

namespace {

// With --default a flow must name one flow; the transform has already turned
// the value into its number when this runs.
CLI::Validator SingleFlowWithDefault(const bool& useDefault) {
    // The lambda keeps a reference, so `useDefault` is read when the check runs rather than when
    // it is built, and the flag must outlive the option.
    return CLI::Validator(
        [&useDefault](std::string& value) -> std::string {
            if (useDefault && std::strtol(value.c_str(), nullptr, 10) == static_cast<long>(DefSound::Flow::All))
                return "\"All\" value is not allowed when --default flag is set.";
            // An empty message tells CLI11 the value passed.
            return {};
        },
        "");
}

// Position of the first record that `matches`, in list order.
template <class Predicate>
std::optional<std::size_t> FirstIndexWhere(const std::vector<DefSound::CDevice>& devices, Predicate matches) {
    // Linear scan in list order, so of two matching records the earlier one wins.
    const auto found = std::find_if(devices.begin(), devices.end(), matches);
    if (found == devices.end()) return std::nullopt;
    return static_cast<std::size_t>(found - devices.begin());
}

// Traces the failure's checkpoint, then returns no index with a nonzero status, which callers tell
// apart from "all records" by that status.
Selection NotFound(DefSound::Checkpoint checkpoint, std::int32_t status) {
    WriteTrace(checkpoint);
    return Selection{std::nullopt, status};
}

}  // namespace

// Mirrors the order SelectDevice tests in; any one set value is enough.
bool DeviceSelector::Given() const { return useDefault || deviceIndex >= 0 || !deviceId.empty() || !deviceName.empty(); }

CLI::Option* AddSelectorGroup(CLI::App& subcommand, DeviceSelector& selector,
                              const SelectorCheckpoints& checkpoints) {
    CLI::Option_group* group = AddOptionGroup(subcommand,
        "Selector",
        "Device selection options. Only one option is allowed.\n"
        "All devices will be returned if no selector option specified.");
    WriteTrace(checkpoints.groupAdded);
    group->add_option("--id", selector.deviceId, "Return information only for device with specified ID.");
    WriteTrace(checkpoints.idAdded);
    group->add_option("--name", selector.deviceName,
                      "Return information only for device with specified Name\n"
                      "(can be partial, substring search is used and first matching device is returned).");
    WriteTrace(checkpoints.nameAdded);
    group
        ->add_option("--index", selector.deviceIndex,
                     "Return information only for device with specified index (starting at 0).\n"
                     "Error code 11 returned, if index is out of bounds.")
        ->check(CLI::NonNegativeNumber);
    WriteTrace(checkpoints.indexAdded);
    // disable_flag_override makes a value such as --default=false an error rather than turning the
    // flag off.
    CLI::Option* defaultFlag =
        group->add_flag("--default", selector.useDefault, "Return information only for default device.")
            ->disable_flag_override();
    WriteTrace(checkpoints.defaultAdded);
    // Zero or one of the group's options: two selectors on one command line fail parsing.
    group->require_option(0, 1);
    return defaultFlag;
}

// The check sees the number the transform produced, not the word the user typed.
CLI::Option* AddFlowFilterOption(CLI::Option_group& group, DefSound::Flow& flow, const bool& useDefault) {
    CLI::Option* option = group.add_option(
        "--flow", flow,
        "Return information only for devices matching flow type.\n"
        "If not specified, returns device for all flow types.\n"
        "\"All\" value is not allowed when --default flag is set.");
    option->type_name("ENUM");
    option->check(SingleFlowWithDefault(useDefault));
    option->transform(CLI::CheckedTransformer(&FlowFilterValues));  // runs ahead of the check
    return option;
}

// needs() makes --role without --default a parse error; the transform turns the role word into its
// number from RoleValues.
CLI::Option* AddRoleOption(CLI::Option_group& group, DefSound::Role& role, CLI::Option* defaultFlag) {
    return group
        .add_option("--role", role,
                    "Specifies role of default device to get.\n"
                    "Returns device for \"Multimedia\" role if not specified.")
        ->type_name("ENUM")
        ->transform(CLI::CheckedTransformer(&RoleValues))
        ->needs(defaultFlag);
}

// Precedence is default, index, ID, name; only one can be set by the group, so the order matters
// only for values set otherwise. For example, --index 3 over three records fails the bound (3 is
// not below 3) and gives status 11.
Selection SelectDevice(const std::vector<DefSound::CDevice>& devices, const DeviceSelector& selector,
                       const SelectorCheckpoints& checkpoints) {
    if (selector.useDefault) {
        WriteTrace(checkpoints.byDefault);
        const auto found =
            FirstIndexWhere(devices, [&](const DefSound::CDevice& device) { return device.IsDefault(selector.role); });
        return found ? Selection{found, 0} : NotFound(checkpoints.noDefault, 12);
    }
    if (selector.deviceIndex >= 0) {
        WriteTrace(checkpoints.byIndex);
        const auto index = static_cast<std::size_t>(selector.deviceIndex);
        return index < devices.size() ? Selection{index, 0} : NotFound(checkpoints.indexOutOfRange, 11);
    }
    if (!selector.deviceId.empty()) {
        WriteTrace(checkpoints.byId);
        // The UTF-8 option text is widened before an exact, case-sensitive comparison.
        const std::wstring id = Utf8ToWide(selector.deviceId);
        const auto found = FirstIndexWhere(devices, [&](const DefSound::CDevice& device) { return device.id == id; });
        return found ? Selection{found, 0} : NotFound(checkpoints.idNotFound, 13);
    }
    if (!selector.deviceName.empty()) {
        WriteTrace(checkpoints.byName);
        const std::wstring name = Utf8ToWide(selector.deviceName);
        const auto found = FirstIndexWhere(
            devices, [&](const DefSound::CDevice& device) { return device.name.find(name) != std::wstring::npos; });
        return found ? Selection{found, 0} : NotFound(checkpoints.nameNotFound, 13);
    }
    // No index and status 0: no selector was given, so every record is reported.
    return Selection{};
}

// Same order, checkpoints and statuses as SelectDevice, without a listing; the name case is the
// fall-through when no earlier value is set.
Selection SelectionGone(const DeviceSelector& selector, const SelectorCheckpoints& checkpoints) {
    if (selector.useDefault) return NotFound(checkpoints.noDefault, 12);
    if (selector.deviceIndex >= 0) return NotFound(checkpoints.indexOutOfRange, 11);
    if (!selector.deviceId.empty()) return NotFound(checkpoints.idNotFound, 13);
    return NotFound(checkpoints.nameNotFound, 13);
}
