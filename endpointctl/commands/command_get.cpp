#include "commands/command_get.h"

#include <CLI/CLI.hpp>

#include "commands/find_device.h"
#include "commands/option_tables.h"
#include "defsound/device.h"
#include "defsound/trace.h"
#include "output/output_formatter.h"

using DefSound::WriteTrace;

namespace {

const SelectorCheckpoints kGetCheckpoints = {18, 19, 20, 21, 22, 40, 41, 42, 43, 44, 45, 46, 47};

}  // namespace

void CommandGet::Setup(CLI::App& app) {
    WriteTrace(16);
    subcommand = app.add_subcommand("get", "Get audio devices information");
    WriteTrace(17);
    CLI::Option* defaultFlag = AddSelectorGroup(*subcommand, selector, kGetCheckpoints);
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
    CLI::Option* flowOption = AddFlowFilterOption(*filter, flow, selector.useDefault);
    WriteTrace(25);
    defaultFlag->needs(flowOption);
    AddRoleOption(*filter, selector.role, defaultFlag);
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

    const Selection selection = SelectDevice(devices, selector, kGetCheckpoints);
    if (selection.notFoundStatus != 0) return selection.notFoundStatus;
    const std::optional<std::size_t> selected = selection.index;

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
