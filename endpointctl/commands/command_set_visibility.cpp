#include "commands/command_set_visibility.h"

#include <CLI/CLI.hpp>

#include "commands/find_device.h"
#include "defsound/device.h"
#include "defsound/trace.h"
#include "text/text_conversion.h"

using DefSound::WriteTrace;

void CommandSetVisibility::Setup(CLI::App& app) {
    WriteTrace(83);
    subcommand = app.add_subcommand("setvisibility", "Set endpoint visibility state.");
    WriteTrace(84);
    subcommand->add_option("--id", deviceId, "Device id to set visibility state for.")->required();
    WriteTrace(85);
    subcommand->add_option("--visible", visible, "Visibility state to set.")->required();
    WriteTrace(86);
}

std::optional<std::int32_t> CommandSetVisibility::Run(const CLI::App&) {
    WriteTrace(87);
    if (subcommand->count() > 0) {
        WriteTrace(88);
        return Execute();
    }
    WriteTrace(89);
    return std::nullopt;
}

std::int32_t CommandSetVisibility::Execute() {
    WriteTrace(90);
    DefSound::CDeviceList list(DefSound::kAllStates, DefSound::Flow::All);
    list.Load();
    WriteRoleLookupFailures(list);
    WriteTrace(91);
    WriteTrace(92);
    const std::wstring id = Utf8ToWide(deviceId);
    const DefSound::CDevice* device = FindDeviceById(list, id);
    if (device == nullptr) {
        WriteTrace(93);
        WriteDeviceNotFound(id);
        return 30;
    }
    device->SetVisibility(visible);
    WriteTrace(94);
    return 0;
}

std::unique_ptr<Command> NewSetVisibilityCommand() { return std::make_unique<CommandSetVisibility>(); }
