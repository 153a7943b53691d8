/*
 * Implements the get subcommand: Setup registers its selector, filter and formatting options on
 * the parser, bound to the command's members, and Run calls Execute only when get was on the
 * command line. Execute turns the chosen states into one mask, loads the endpoints of that mask
 * and flow, lets the shared selector pick one endpoint or none, and writes that endpoint or every
 * endpoint through the formatter. A trace checkpoint is written at each step.
 */
#include "commands/command_get.h"

#include <CLI/CLI.hpp>

#include "commands/option_group.h"

#include "commands/find_device.h"
#include "commands/option_tables.h"
#include "defsound/device.h"
#include "defsound/trace.h"
#include "output/device_fields.h"
#include "output/output_formatter.h"

using DefSound::Checkpoint;
using DefSound::WriteTrace;

namespace {

// Get's own checkpoints, handed to the shared selector code so that its steps are traced as get's;
// as an aggregate, their order must follow the fields of SelectorCheckpoints.
const SelectorCheckpoints kGetCheckpoints = {
    Checkpoint::GetSelectorGroupAdded, Checkpoint::GetIdOptionAdded,    Checkpoint::GetNameOptionAdded,
    Checkpoint::GetIndexOptionAdded,   Checkpoint::GetDefaultFlagAdded, Checkpoint::GetByDefault,
    Checkpoint::GetNoDefault,          Checkpoint::GetByIndex,          Checkpoint::GetIndexOutOfRange,
    Checkpoint::GetById,               Checkpoint::GetIdNotFound,       Checkpoint::GetByName,
    Checkpoint::GetNameNotFound};

}  // namespace

void CommandGet::Setup(CLI::App& app) {
    WriteTrace(Checkpoint::GetSetupStarted);
    subcommand = app.add_subcommand("get", "Get audio devices information");
    WriteTrace(Checkpoint::GetSubcommandAdded);
    CLI::Option* defaultFlag = AddSelectorGroup(*subcommand, selector, kGetCheckpoints);
    CLI::Option_group* filter = AddOptionGroup(*subcommand, "Filter", "Device filtering options");
    WriteTrace(Checkpoint::GetFilterGroupAdded);
    // Repeated --states options and comma-separated names all collect into states;
    // CheckedTransformer maps each name through StateValues and refuses an unknown one.
    filter
        ->add_option("--states", states,
                     "Return information only for devices matching one or multiple states, delimited by coma.\n"
                     "If not specified, returns device(s) in all states.")
        ->type_name("ENUM")
        ->expected(1, CLI::detail::expected_max_vector_size)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->delimiter(',')
        ->transform(CLI::CheckedTransformer(&StateValues));
    WriteTrace(Checkpoint::GetStatesOptionAdded);
    CLI::Option* flowOption = AddFlowFilterOption(*filter, flow, selector.useDefault);
    WriteTrace(Checkpoint::GetFlowOptionAdded);
    // CLI11 refuses --default unless --flow is given too.
    defaultFlag->needs(flowOption);
    AddRoleOption(*filter, selector.role, defaultFlag);
    WriteTrace(Checkpoint::GetRoleOptionAdded);
    CLI::Option_group* formatting = AddOptionGroup(*subcommand, "Formatting", "Output formatting options");
    WriteTrace(Checkpoint::GetFormattingGroupAdded);
    formatting->add_option("--format", output.format, "Output format. Default: \"Multiline\"")
        ->type_name("ENUM")
        ->transform(CLI::CheckedTransformer(&FormatValues));
    WriteTrace(Checkpoint::GetFormatOptionAdded);
    formatting
        ->add_option("--fields", output.fields,
                     "What fields to output, delimited by coma.\n"
                     "Output all fields if option is not set.")
        ->type_name("ENUM")
        ->expected(1, CLI::detail::expected_max_vector_size)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->delimiter(',')
        ->transform(CLI::CheckedTransformer(&FieldValues));
    WriteTrace(Checkpoint::GetFieldsOptionAdded);
    // disable_flag_override makes CLI11 refuse a value such as --singlestate=false.
    formatting
        ->add_flag("--singlestate", output.singleState,
                   "Output State flags as one combined value delimited by \" | \" instead of a number of flag "
                   "fields.")
        ->disable_flag_override();
    WriteTrace(Checkpoint::GetSingleStateFlagAdded);
}

std::optional<std::int32_t> CommandGet::Run(const CLI::App&) {
    WriteTrace(Checkpoint::GetRunAsked);
    // count() is zero when get was not on the command line; nullopt then lets the caller try
    // another command.
    if (subcommand->count() > 0) {
        WriteTrace(Checkpoint::GetGiven);
        return Execute();
    }
    WriteTrace(Checkpoint::GetNotGiven);
    return std::nullopt;
}

std::int32_t CommandGet::Execute() {
    WriteTrace(Checkpoint::GetExecuteStarted);
    WriteTrace(Checkpoint::GetStateMaskStarted);
    DefSound::StateMask stateMask = DefSound::kAllStates;
    // No --states means every state; otherwise the chosen flags are ORed, so states mapping to 1
    // and 4 give the mask 5.
    if (!states.empty()) {
        stateMask = 0;
        for (auto state : states) stateMask |= state;
    }
    WriteTrace(Checkpoint::GetStateMaskMade);
    WriteTrace(Checkpoint::GetListLoading);
    const DefSound::CDeviceList list = LoadDeviceList(stateMask, flow);
    WriteTrace(Checkpoint::GetListLoaded);
    const auto& devices = *list.devices;
    // An empty list, after the state and flow filter, ends with status 0 and prints nothing, not
    // even the formatter's framing.
    if (devices.empty()) {
        WriteTrace(Checkpoint::GetListEmpty);
        return 0;
    }
    auto formatter = CreateOutputFormatter(output.format);
    if (!formatter) {
        WriteTrace(Checkpoint::GetNoFormatter);
        return 0;
    }
    WriteTrace(Checkpoint::GetFormatterMade);

    // A nonzero notFoundStatus is the exit code for a selector that matched nothing; otherwise an
    // empty index means every device is written.
    const Selection selection = SelectDevice(devices, selector, kGetCheckpoints);
    if (selection.notFoundStatus != 0) return selection.notFoundStatus;
    const std::optional<std::size_t> selected = selection.index;

    if (selected) {
        WriteTrace(Checkpoint::GetWritingOne);
        formatter->BeginOutput(true);
        // The index passed is the endpoint's position in the filtered list, so a single record
        // carries the same number it has in the full listing.
        WriteDevice(devices[*selected], *selected, output, *formatter);
        formatter->EndOutput();
    } else {
        WriteTrace(Checkpoint::GetWritingAll);
        formatter->BeginOutput(false);
        for (std::size_t i = 0; i < devices.size(); ++i) WriteDevice(devices[i], i, output, *formatter);
        formatter->EndOutput();
    }
    WriteTrace(Checkpoint::GetDone);
    return 0;
}

std::unique_ptr<Command> NewGetCommand() { return std::make_unique<CommandGet>(); }
