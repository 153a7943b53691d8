#include "commands/command_get.h"

#include <algorithm>
#include <cstdlib>

#include <CLI/CLI.hpp>

#include "commands/find_device.h"
#include "commands/option_tables.h"
#include "defsound/device.h"
#include "defsound/trace.h"
#include "text/text_conversion.h"
#include "output/output_formatter.h"

using DefSound::WriteTrace;

namespace {

// With --default a flow must name one flow; the transform has already turned
// the value into its number when this runs.
CLI::Validator SingleFlowWithDefault(const bool& useDefault) {
    return CLI::Validator(
        [&useDefault](std::string& value) -> std::string {
            if (useDefault && std::strtol(value.c_str(), nullptr, 10) == static_cast<long>(DefSound::Flow::All))
                return "\"All\" value is not allowed when --default flag is set.";
            return {};
        },
        "");
}

// Position of the first record that `matches`, in list order.
template <class Predicate>
std::optional<std::size_t> FirstIndexWhere(const std::vector<DefSound::CDevice>& devices, Predicate matches) {
    const auto found = std::find_if(devices.begin(), devices.end(), matches);
    if (found == devices.end()) return std::nullopt;
    return static_cast<std::size_t>(found - devices.begin());
}

}  // namespace

void CommandGet::Setup(CLI::App& app) {
    WriteTrace(16);
    subcommand = app.add_subcommand("get", "Get audio devices information");
    WriteTrace(17);
    CLI::Option_group* selector = subcommand->add_option_group(
        "Selector",
        "Device selection options. Only one option is allowed.\n"
        "All devices will be returned if no selector option specified.");
    WriteTrace(18);
    selector->add_option("--id", deviceId, "Return information only for device with specified ID.");
    WriteTrace(19);
    selector->add_option("--name", deviceName,
                         "Return information only for device with specified Name\n"
                         "(can be partial, substring search is used and first matching device is returned).");
    WriteTrace(20);
    selector
        ->add_option("--index", deviceIndex,
                     "Return information only for device with specified index (starting at 0).\n"
                     "Error code 11 returned, if index is out of bounds.")
        ->check(CLI::NonNegativeNumber);
    WriteTrace(21);
    CLI::Option* defaultFlag =
        selector->add_flag("--default", useDefault, "Return information only for default device.")
            ->disable_flag_override();
    WriteTrace(22);
    selector->require_option(0, 1);
    CLI::Option_group* filter = subcommand->add_option_group("Filter", "Device filtering options");
    WriteTrace(23);
    filter
        ->add_option("--states", states,
                     "Return information only for devices matching one or multiple states, delimited by coma.\n"
                     "If not specified, returns device(s) in all states.")
        ->type_name("ENUM")
        ->expected(1, CLI::detail::expected_max_vector_size)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->delimiter(',')
        ->transform(CLI::CheckedTransformer(StateValues));
    WriteTrace(24);
    CLI::Option* flowOption = filter->add_option(
        "--flow", flow,
        "Return information only for devices matching flow type.\n"
        "If not specified, returns device for all flow types.\n"
        "\"All\" value is not allowed when --default flag is set.");
    flowOption->type_name("ENUM");
    flowOption->check(SingleFlowWithDefault(useDefault));
    flowOption->transform(CLI::CheckedTransformer(FlowFilterValues));  // runs ahead of the check
    WriteTrace(25);
    defaultFlag->needs(flowOption);
    filter
        ->add_option("--role", role,
                     "Specifies role of default device to get.\n"
                     "Returns device for \"Multimedia\" role if not specified.")
        ->type_name("ENUM")
        ->transform(CLI::CheckedTransformer(RoleValues))
        ->needs(defaultFlag);
    WriteTrace(26);
    CLI::Option_group* formatting = subcommand->add_option_group("Formatting", "Output formatting options");
    WriteTrace(27);
    formatting->add_option("--format", output.format, "Output format. Default: \"Multiline\"")
        ->type_name("ENUM")
        ->transform(CLI::CheckedTransformer(FormatValues));
    WriteTrace(28);
    formatting
        ->add_option("--fields", output.fields,
                     "What fields to output, delimited by coma.\n"
                     "Output all fields if option is not set.")
        ->type_name("ENUM")
        ->expected(1, CLI::detail::expected_max_vector_size)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->delimiter(',')
        ->transform(CLI::CheckedTransformer(FieldValues));
    WriteTrace(29);
    formatting
        ->add_flag("--singlestate", output.singleState,
                   "Output State flags as one combined value delimited by \" | \" instead of a number of flag "
                   "fields.")
        ->disable_flag_override();
    WriteTrace(30);
}

std::optional<std::int32_t> CommandGet::Run(const CLI::App&) {
    WriteTrace(31);
    if (subcommand->count() > 0) {
        WriteTrace(32);
        return Execute();
    }
    WriteTrace(33);
    return std::nullopt;
}

std::int32_t CommandGet::Execute() {
    WriteTrace(34);
    WriteTrace(117);
    DefSound::StateMask stateMask = DefSound::kAllStates;
    if (!states.empty()) {
        stateMask = 0;
        for (auto state : states) stateMask |= state;
    }
    WriteTrace(118);
    WriteTrace(35);
    DefSound::CDeviceList list(stateMask, flow);
    list.Load();
    WriteRoleLookupFailures(list);
    WriteTrace(36);
    const auto& devices = *list.devices;
    if (devices.empty()) {
        WriteTrace(37);
        return 0;
    }
    auto formatter = CreateOutputFormatter(output.format);
    if (!formatter) {
        WriteTrace(38);
        return 0;
    }
    WriteTrace(39);

    std::optional<std::size_t> selected;
    if (useDefault) {
        WriteTrace(40);
        selected = FirstIndexWhere(devices, [&](const DefSound::CDevice& device) { return device.IsDefault(role); });
        if (!selected) {
            WriteTrace(41);
            return 12;
        }
    } else if (deviceIndex >= 0) {
        WriteTrace(42);
        if (static_cast<std::size_t>(deviceIndex) >= devices.size()) {
            WriteTrace(43);
            return 11;
        }
        selected = static_cast<std::size_t>(deviceIndex);
    } else if (!deviceId.empty()) {
        WriteTrace(44);
        if (const DefSound::CDevice* device = FindDeviceById(list, Utf8ToWide(deviceId)))
            selected = static_cast<std::size_t>(device - devices.data());
        if (!selected) {
            WriteTrace(45);
            return 13;
        }
    } else if (!deviceName.empty()) {
        WriteTrace(46);
        const std::wstring name = Utf8ToWide(deviceName);
        selected = FirstIndexWhere(
            devices, [&](const DefSound::CDevice& device) { return device.name.find(name) != std::wstring::npos; });
        if (!selected) {
            WriteTrace(47);
            return 13;
        }
    }

    if (selected) {
        WriteTrace(48);
        formatter->BeginOutput(true);
        WriteDevice(devices[*selected], *selected, output, *formatter);
        formatter->EndOutput();
    } else {
        WriteTrace(49);
        formatter->BeginOutput(false);
        for (std::size_t i = 0; i < devices.size(); ++i) WriteDevice(devices[i], i, output, *formatter);
        formatter->EndOutput();
    }
    WriteTrace(50);
    return 0;
}

std::unique_ptr<Command> NewGetCommand() { return std::make_unique<CommandGet>(); }
