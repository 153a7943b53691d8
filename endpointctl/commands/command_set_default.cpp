#include "commands/command_set_default.h"

#include <CLI/CLI.hpp>

#include "commands/find_device.h"
#include "commands/option_tables.h"
#include "defsound/device.h"
#include "defsound/trace.h"
#include "text/text_conversion.h"

using DefSound::WriteTrace;

void CommandSetDefault::Setup(CLI::App& app) {
    WriteTrace(68);
    subcommand = app.add_subcommand("setdefault", "Set default audio device for specified role and/or flow type.");
    WriteTrace(69);
    subcommand->add_option("--id", deviceId, "Device id to set as default for specified role.")->required();
    WriteTrace(70);
    subcommand
        ->add_option("--flow", flow,
                     "Specifies flow of default device to set. If not specified, sets default device for "
                     "\"Render\" flow.")
        ->type_name("ENUM")
        ->transform(CLI::CheckedTransformer(FlowValues));
    WriteTrace(71);
    subcommand
        ->add_option("--role", role,
                     "Specifies role of default device to set. If not specified, sets default device for "
                     "\"Multimedia\" role.")
        ->type_name("ENUM")
        ->transform(CLI::CheckedTransformer(RoleValues));
    WriteTrace(72);
}

std::optional<std::int32_t> CommandSetDefault::Run(const CLI::App&) {
    WriteTrace(73);
    if (subcommand->count() > 0) {
        WriteTrace(74);
        return Execute();
    }
    WriteTrace(75);
    return std::nullopt;
}

std::int32_t CommandSetDefault::Execute() {
    WriteTrace(76);
    DefSound::CDeviceList list(DefSound::kAllStates, flow);
    list.Load();
    WriteRoleLookupFailures(list);
    WriteTrace(77);
    WriteTrace(78);
    const std::wstring id = Utf8ToWide(deviceId);
    WriteTrace(79);
    const DefSound::CDevice* device = FindDeviceById(list, id);
    if (device == nullptr) {
        WriteTrace(80);
        WriteDeviceNotFound(id);
        return 20;
    }
    WriteTrace(81);
    device->SetDefault(role);
    WriteTrace(82);
    return 0;
}

std::unique_ptr<Command> NewSetDefaultCommand() { return std::make_unique<CommandSetDefault>(); }
