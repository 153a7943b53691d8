/*
 * Registers the `volume` subcommand with its selector, filter, setting and formatting option
 * groups, and in Execute turns the parsed options into one CVolumeChange. With a selector, the
 * change is applied to the single selected endpoint and its resulting volume is printed. Without
 * one, every active endpoint is read and all of them are printed as a list. The parse-complete
 * callback rejects any setting given without a selector before Execute runs, and nonzero exit
 * statuses come from the selection helpers.
 */
#include "commands/command_volume.h"

#include <cstdlib>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "commands/option_group.h"

#include "commands/find_device.h"
#include "commands/level_options.h"
#include "commands/option_tables.h"
#include "commands/switch_option.h"
#include "defsound/device.h"
#include "defsound/trace.h"
#include "defsound/volume.h"
#include "output/output_formatter.h"
#include "output/volume_record.h"

using DefSound::Checkpoint;
using DefSound::WriteTrace;

namespace {

// Positional aggregate initialization: the order must match SelectorCheckpoints' fields, or the
// shared selector helpers would write the wrong checkpoints.
const SelectorCheckpoints kVolumeCheckpoints = {
    Checkpoint::VolumeSelectorGroupAdded, Checkpoint::VolumeIdOptionAdded,    Checkpoint::VolumeNameOptionAdded,
    Checkpoint::VolumeIndexOptionAdded,   Checkpoint::VolumeDefaultFlagAdded, Checkpoint::VolumeByDefault,
    Checkpoint::VolumeNoDefault,          Checkpoint::VolumeByIndex,          Checkpoint::VolumeIndexOutOfRange,
    Checkpoint::VolumeById,               Checkpoint::VolumeIdNotFound,       Checkpoint::VolumeByName,
    Checkpoint::VolumeNameNotFound};

}  // namespace

void CommandVolume::Setup(CLI::App& app) {
    WriteTrace(Checkpoint::VolumeSetupStarted);
    subcommand = app.add_subcommand("volume", "Get or set the master volume level and mute state of audio devices.");
    WriteTrace(Checkpoint::VolumeSubcommandAdded);
    CLI::Option* defaultFlag = AddSelectorGroup(*subcommand, selector, kVolumeCheckpoints);
    CLI::Option_group* filter = AddOptionGroup(*subcommand, "Filter", "Device filtering options");
    CLI::Option* flowOption = AddFlowFilterOption(*filter, flow, selector.useDefault);
    // --default is accepted only together with an explicit --flow.
    defaultFlag->needs(flowOption);
    AddRoleOption(*filter, selector.role, defaultFlag);
    WriteTrace(Checkpoint::VolumeFilterGroupAdded);

    CLI::Option_group* setting = AddOptionGroup(*subcommand,
        "Setting", "Volume and mute options. They need a selector option and apply to the selected device.");
    setOption = setting->add_option("--set", level, "Set the master volume level in percent, from 0 to 100.")
                    ->type_name("LEVEL")
                    ->check(LevelText());
    // --set and --change cannot be combined; one level source per run.
    changeOption = setting
                       ->add_option("--change", delta,
                                    "Change the master volume level by a number of percent, such as +5 or -10.\n"
                                    "The result is kept within 0 to 100; a level above 100 (a boost)\n"
                                    "is lowered from where it is, and never raised.")
                       ->type_name("DELTA")
                       ->check(DeltaText())
                       ->excludes(setOption);
    muteOption = AddSwitchOption(*setting, "--mute", mute, "Set the mute state.");
    // --toggle-mute and --mute exclude each other, so the mute state has one source.
    setting->add_flag("--toggle-mute", toggleMute, "Mute the device if it is not muted, unmute it if it is.")
        ->disable_flag_override()
        ->excludes(muteOption);
    // Runs after the whole command line is parsed, so a setting without a selector fails as a
    // usage error and nothing is changed.
    subcommand->parse_complete_callback([this] { RequireSelectorForSetting(); });
    WriteTrace(Checkpoint::VolumeSettingGroupAdded);

    AddFormattingGroup(*subcommand, format, fields, VolumeFieldValues);
    WriteTrace(Checkpoint::VolumeFormattingGroupAdded);
}

// Returns at once when a selector was given; otherwise it throws for the first setting option
// found, in the listed order. With `--mute true --change 5`, --change is checked before --mute, so
// the error names --change.
void CommandVolume::RequireSelectorForSetting() const {
    if (selector.Given()) return;
    for (const char* name : {"--set", "--change", "--mute", "--toggle-mute"}) {
        if (subcommand->count(name) > 0)
            throw CLI::RequiresError(name, "one of --id, --name, --index, --default");
    }
}

std::optional<std::int32_t> CommandVolume::Run(const CLI::App&) {
    WriteTrace(Checkpoint::VolumeRunAsked);
    if (subcommand->count() > 0) {
        WriteTrace(Checkpoint::VolumeGiven);
        return Execute();
    }
    WriteTrace(Checkpoint::VolumeNotGiven);
    return std::nullopt;
}

std::int32_t CommandVolume::Execute() {
    WriteTrace(Checkpoint::VolumeExecuteStarted);
    // The same list as `get` without --states, so that an index means the
    // same endpoint to both commands.
    const DefSound::CDeviceList list = LoadDeviceList(DefSound::kAllStates, flow);
    WriteTrace(Checkpoint::VolumeListLoaded);
    const auto& devices = *list.devices;

    // Without a selector there is no setting (RequireSelectorForSetting).
    DefSound::CVolumeChange change;
    // Options hold percents and the change holds fractions: --set 35 gives 0.35 and --change -10
    // gives -0.1. Only the fields whose option was given are set; the rest keep CVolumeChange's
    // defaults.
    if (setOption->count() > 0) change.level = static_cast<float>(level / 100.0);
    if (changeOption->count() > 0) change.delta = static_cast<float>(delta / 100.0);
    if (muteOption->count() > 0) change.muted = mute;
    // Copied unconditionally, because the flag stays false when it is not given.
    change.toggleMute = toggleMute;

    // An empty list finds nothing for a selector: a setting never "succeeds"
    // on no endpoint at all.
    const Selection selection = SelectDevice(devices, selector, kVolumeCheckpoints);
    // A nonzero status means nothing was selected and becomes the exit status.
    if (selection.notFoundStatus != 0) return selection.notFoundStatus;

    auto formatter = CreateOutputFormatter(format);
    // With no formatter for the chosen format, the command exits 0 without printing.
    if (!formatter) return 0;
    if (selection.index) {
        const std::size_t index = *selection.index;
        WriteTrace(Checkpoint::VolumeApplyingToOne);
        DefSound::CVolume volume;
        // Nothing is printed unless the change went through. An endpoint that vanished in between
        // yields the selector's not-found status instead.
        if (!ChangedUnlessGone([&] { volume = DefSound::ApplyVolume(devices[index], change); }))
            return SelectionGone(selector, kVolumeCheckpoints).notFoundStatus;
        // The flag is true for this single record and false for the list below.
        formatter->BeginOutput(true);
        WriteVolumeRecord(devices[index], index, volume, fields, *formatter);
        formatter->EndOutput();
    } else {
        // Every active endpoint, all read before anything is written, so that a
        // failure leaves no half-written list.
        WriteTrace(Checkpoint::VolumeReadingAll);
        std::vector<std::pair<std::size_t, DefSound::CVolume>> records;
        for (std::size_t i = 0; i < devices.size(); ++i) {
            // The index i is kept, so each printed index is the endpoint's position in the full
            // list, the same number --index selects it by.
            if (devices[i].state != DefSound::StateActive) continue;
            // One gone since the listing is left out, as a later listing would.
            DefSound::CVolume volume;
            // An empty change is applied only to read the current volume.
            if (ChangedUnlessGone([&] { volume = DefSound::ApplyVolume(devices[i], {}); }))
                records.emplace_back(i, volume);
        }
        // With no active endpoint the command exits 0 and prints nothing, not even the formatter's
        // begin and end.
        if (records.empty()) {
            WriteTrace(Checkpoint::VolumeNoneActive);
            return 0;
        }
        formatter->BeginOutput(false);
        for (const auto& [index, volume] : records)
            WriteVolumeRecord(devices[index], index, volume, fields, *formatter);
        formatter->EndOutput();
    }
    WriteTrace(Checkpoint::VolumeDone);
    return 0;
}

std::unique_ptr<Command> NewVolumeCommand() { return std::make_unique<CommandVolume>(); }
