/*
 * Registers the `setvisibility` subcommand with its two required options, and when that subcommand
 * was given, loads the endpoint list, looks up the endpoint whose ID matches --id and shows or
 * hides it. Run is called whether or not the subcommand appeared, and yields no exit status unless
 * it did. Exit status 0 means the change was made; 30 means the ID was not listed or its endpoint
 * vanished during the change.
 */
#include "commands/command_set_visibility.h"

#include <CLI/CLI.hpp>

#include "commands/find_device.h"
#include "defsound/device.h"
#include "defsound/trace.h"
#include "text/text_conversion.h"

using DefSound::Checkpoint;
using DefSound::WriteTrace;

void CommandSetVisibility::Setup(CLI::App& app) {
    WriteTrace(Checkpoint::SetVisibilitySetupStarted);
    subcommand = app.add_subcommand("setvisibility", "Set endpoint visibility state.");
    WriteTrace(Checkpoint::SetVisibilitySubcommandAdded);
    subcommand->add_option("--id", deviceId, "Device id to set visibility state for.")->required();
    WriteTrace(Checkpoint::SetVisibilityIdOptionAdded);
    subcommand->add_option("--visible", visible, "Visibility state to set.")->required();
    WriteTrace(Checkpoint::SetVisibilityVisibleOptionAdded);
}

std::optional<std::int32_t> CommandSetVisibility::Run(const CLI::App&) {
    WriteTrace(Checkpoint::SetVisibilityRunAsked);
    if (subcommand->count() > 0) {
        WriteTrace(Checkpoint::SetVisibilityGiven);
        return Execute();
    }
    WriteTrace(Checkpoint::SetVisibilityNotGiven);
    return std::nullopt;
}

std::int32_t CommandSetVisibility::Execute() {
    WriteTrace(Checkpoint::SetVisibilityExecuteStarted);
    // Every state and both flows, so that an endpoint can be found by its ID whatever its state or
    // flow.
    const DefSound::CDeviceList list = LoadDeviceList(DefSound::kAllStates, DefSound::Flow::All);
    WriteTrace(Checkpoint::SetVisibilityListLoaded);
    WriteTrace(Checkpoint::SetVisibilityFinding);
    const std::wstring id = Utf8ToWide(deviceId);
    const DefSound::CDevice* device = FindDeviceById(list, id);
    // Not listed, or gone before it could be shown or hidden.
    if (device == nullptr || !ChangedUnlessGone([&] { device->SetVisibility(visible); })) {
        WriteTrace(Checkpoint::SetVisibilityIdNotFound);
        WriteDeviceNotFound(id);
        return 30;
    }
    WriteTrace(Checkpoint::SetVisibilityDone);
    return 0;
}

std::unique_ptr<Command> NewSetVisibilityCommand() { return std::make_unique<CommandSetVisibility>(); }
