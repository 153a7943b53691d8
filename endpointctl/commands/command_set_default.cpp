#include "commands/command_set_default.h"

#include <algorithm>
#include <optional>

#include <CLI/CLI.hpp>

#include "commands/find_device.h"
#include "commands/option_tables.h"
#include "defsound/default_cycle.h"
#include "defsound/device.h"
#include "defsound/errors.h"
#include "defsound/trace.h"
#include "text/text_conversion.h"

using DefSound::Checkpoint;
using DefSound::WriteTrace;

void CommandSetDefault::Setup(CLI::App& app) {
    WriteTrace(Checkpoint::SetDefaultSetupStarted);
    subcommand = app.add_subcommand("setdefault", "Set default audio device for specified role and/or flow type.");
    WriteTrace(Checkpoint::SetDefaultSubcommandAdded);
    CLI::Option* idOption =
        subcommand->add_option("--id", deviceId, "Device id to set as default for specified role.")->required();
    WriteTrace(Checkpoint::SetDefaultIdOptionAdded);
    subcommand
        ->add_option("--flow", flow,
                     "Specifies flow of default device to set. If not specified, sets default device for "
                     "\"Render\" flow.")
        ->type_name("ENUM")
        ->transform(CLI::CheckedTransformer(&FlowValues));
    WriteTrace(Checkpoint::SetDefaultFlowOptionAdded);
    subcommand
        ->add_option("--role", role,
                     "Specifies role of default device to set. If not specified, sets default device for "
                     "\"Multimedia\" role.")
        ->type_name("ENUM")
        ->transform(CLI::CheckedTransformer(&RoleValues));
    WriteTrace(Checkpoint::SetDefaultRoleOptionAdded);
    // Cycling picks the device itself, so --id is no longer required; the
    // flag's callback runs before the library checks requirements.
    CLI::Option* next = subcommand->add_flag_function(
        "--next",
        [this, idOption](std::int64_t) {
            direction = DefSound::CycleDirection::Next;
            idOption->required(false);
        },
        "Instead of --id: set as default the next active device of the flow after the current\n"
        "default of the role, in list order, wrapping around.")
        ->disable_flag_override();
    CLI::Option* previous = subcommand->add_flag_function(
        "--previous",
        [this, idOption](std::int64_t) {
            direction = DefSound::CycleDirection::Previous;
            idOption->required(false);
        },
        "Like --next, in the other direction.")
        ->disable_flag_override();
    CLI::Option* amongOption =
        subcommand
            ->add_option("--among", among,
                         "With --next or --previous: cycle only among these device ids, in this order, "
                         "delimited by comma.\nIds of missing or inactive devices are skipped.")
            ->expected(1, CLI::detail::expected_max_vector_size)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
            ->delimiter(',');
    subcommand->callback([this, idOption, next, previous, amongOption] {
        // Checked here rather than declared, so that the help lines stay plain.
        if (next->count() > 0 && previous->count() > 0) throw CLI::ExcludesError("--next", "--previous");
        const bool cycling = next->count() > 0 || previous->count() > 0;
        if (cycling && idOption->count() > 0)
            throw CLI::ExcludesError(next->count() > 0 ? "--next" : "--previous", "--id");
        if (!cycling && amongOption->count() > 0) throw CLI::RequiresError("--among", "--next or --previous");
        // `--among ""` leaves no ID at all, which is not the same as no --among.
        amongGiven = amongOption->count() > 0;
    });
    WriteTrace(Checkpoint::SetDefaultSetupDone);
}

std::optional<std::int32_t> CommandSetDefault::Run(const CLI::App&) {
    WriteTrace(Checkpoint::SetDefaultRunAsked);
    if (subcommand->count() > 0) {
        WriteTrace(Checkpoint::SetDefaultGiven);
        return Execute();
    }
    WriteTrace(Checkpoint::SetDefaultNotGiven);
    return std::nullopt;
}

std::int32_t CommandSetDefault::Execute() {
    WriteTrace(Checkpoint::SetDefaultExecuteStarted);
    const DefSound::CDeviceList list = LoadDeviceList(DefSound::kAllStates, flow);
    WriteTrace(Checkpoint::SetDefaultListLoaded);
    WriteTrace(Checkpoint::SetDefaultChoosing);
    if (direction) return SwitchDefault(list);
    const std::wstring id = Utf8ToWide(deviceId);
    WriteTrace(Checkpoint::SetDefaultFinding);
    const DefSound::CDevice* device = FindDeviceById(list, id);
    // Not listed, or gone before it could be made the default.
    if (device == nullptr || !ChangedUnlessGone([&] {
            WriteTrace(Checkpoint::SetDefaultSetting);
            device->SetDefault(role);
        })) {
        WriteTrace(Checkpoint::SetDefaultIdNotFound);
        WriteDeviceNotFound(id);
        return 20;
    }
    WriteTrace(Checkpoint::SetDefaultDone);
    return 0;
}

namespace {

// A mistyped ID in --among would otherwise change nothing without a word.
// IDs present in another state or of the other flow are skipped quietly: a
// headset may be unplugged, and a list may serve both flows.
void WarnOfAbsentIds(const DefSound::CDeviceList& list, const std::vector<std::wstring>& among) {
    std::optional<DefSound::CDeviceList> everyFlow;
    std::vector<std::wstring> told;
    for (const std::wstring& id : among) {
        if (id.empty() || FindDeviceById(list, id) != nullptr) continue;
        if (std::find(told.begin(), told.end(), id) != told.end()) continue;
        if (!everyFlow) {
            everyFlow.emplace(DefSound::kAllStates, DefSound::Flow::All);
            try {
                everyFlow->Load();
            } catch (const DefSound::CError&) {
                // Without the other flow's endpoints, absent from this flow is all that is known.
            }
        }
        if (FindDeviceById(*everyFlow, id) != nullptr) continue;
        told.push_back(id);
        WriteAmongIdNotFound(id);
    }
}

}  // namespace

std::int32_t CommandSetDefault::SwitchDefault(const DefSound::CDeviceList& list) {
    WriteTrace(Checkpoint::SetDefaultCycleStarted);
    std::optional<std::vector<std::wstring>> amongIds;
    if (amongGiven) {
        amongIds.emplace();
        for (const auto& id : among) amongIds->push_back(Utf8ToWide(id));
        WarnOfAbsentIds(list, *amongIds);
    }
    const DefSound::CDevice* target = PickCycleTarget(*list.devices, role, *direction, amongIds);
    // None to switch to, or the one found gone before it could be switched to.
    if (target == nullptr || !ChangedUnlessGone([&] {
            WriteTrace(Checkpoint::SetDefaultCycleSetting);
            target->SetDefault(role);
        })) {
        WriteTrace(Checkpoint::SetDefaultCycleNoTarget);
        WriteNoDeviceToSwitchTo();
        return 20;
    }
    WriteTrace(Checkpoint::SetDefaultCycleDone);
    return 0;
}

std::unique_ptr<Command> NewSetDefaultCommand() { return std::make_unique<CommandSetDefault>(); }
