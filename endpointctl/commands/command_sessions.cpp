/*
 * Implements the sessions subcommand, which lists application audio sessions and can change their
 * volume, mute state or endpoint. Setup registers selector, filter, action and formatting options,
 * and a parse-complete callback refuses any action given without a selector. Execute first checks
 * that the endpoints named by --endpoint and --move-to exist and are active, and whether moving is
 * offered. It then lists sessions by flow and endpoint, keeps those the selector matches, and
 * hands them to Act, which applies the action and lists them again so the output shows their state
 * afterwards.
 */
#include "commands/command_sessions.h"

#include <set>

#include <CLI/CLI.hpp>

#include "commands/option_group.h"

#include "commands/find_device.h"
#include "commands/level_options.h"
#include "commands/option_tables.h"
#include "commands/switch_option.h"
#include "defsound/audio_session.h"
#include "defsound/checkpoints.h"
#include "defsound/device.h"
#include "defsound/trace.h"
#include "output/output_formatter.h"
#include "output/session_record.h"
#include "text/text_conversion.h"
#include "text/wide_output.h"

using DefSound::Checkpoint;
using DefSound::WriteTrace;

namespace {

// Writes the parts back to back, with no separator, then ends the line on standard error.
void WriteErrorLine(std::initializer_list<std::wstring_view> parts) {
    WideOutput& err = StandardError();
    for (const std::wstring_view part : parts) err.Write(part);
    err.EndLine();
}

// The endpoint `id` of `list`, which must be active. Otherwise says why on
// standard error and gives the exit status: 20 when no endpoint has the ID,
// the endpoint's state when it is not active.
std::int32_t CheckActiveEndpoint(const DefSound::CDeviceList& list, const std::wstring& id,
                                 const DefSound::CDevice*& device) {
    device = FindDeviceById(list, id);
    if (device == nullptr) {
        WriteTrace(Checkpoint::SessionsEndpointNotFound);
        WriteDeviceNotFound(id);
        return 20;
    }
    // The out-parameter already points at the endpoint when its state is returned.
    if (device->state != DefSound::StateActive) {
        WriteTrace(Checkpoint::SessionsEndpointNotActive);
        WriteErrorLine({L"ERROR: Device with ID '", id, L"' is not active."});
        return static_cast<std::int32_t>(device->state);
    }
    return 0;
}

void WriteMoveNotOffered() {
    WriteErrorLine({L"ERROR: Moving a session to another device is not supported on this system."});
}

void WriteNoSessionSelected() { WriteErrorLine({L"ERROR: No session matches the selection."}); }

// Prints nothing when no formatter exists for the format or no session is left; each record is
// numbered by its place in this list.
void WriteSessions(const std::vector<DefSound::CSession>& sessions, OutputFormat format,
                   const std::vector<std::int32_t>& fields) {
    auto formatter = CreateOutputFormatter(format);
    if (!formatter || sessions.empty()) return;
    formatter->BeginOutput(false);
    for (std::size_t i = 0; i < sessions.size(); ++i) WriteSessionRecord(sessions[i], i, fields, *formatter);
    formatter->EndOutput();
}

}  // namespace

void CommandSessions::Setup(CLI::App& app) {
    WriteTrace(Checkpoint::SessionsSetupStarted);
    subcommand = app.add_subcommand(
        "sessions", "List the audio sessions of applications, set their volume level and mute state, or move them.");
    WriteTrace(Checkpoint::SessionsSubcommandAdded);
    selector.AddOptions(*subcommand);
    WriteTrace(Checkpoint::SessionsSelectorGroupAdded);

    CLI::Option_group* filter = AddOptionGroup(*subcommand, "Filter", "Session filtering options");
    // Kept so that Execute can tell an absent --endpoint from one given empty, which endpointId
    // alone cannot.
    endpointOption = filter->add_option("--endpoint", endpointId, "Only the sessions of the device with this ID.")
                         ->type_name("ID");
    filter->add_option("--flow", flow, "Only the sessions of this data flow. Default: \"All\"")
        ->type_name("ENUM")
        ->transform(CLI::CheckedTransformer(&FlowFilterValues));
    WriteTrace(Checkpoint::SessionsFilterGroupAdded);

    CLI::Option_group* setting = AddOptionGroup(*subcommand,
        "Action", "Actions. They need a selector option and apply to every selected session.");
    setOption = setting->add_option("--set", level, "Set the volume level in percent, from 0 to 100.")
                    ->type_name("LEVEL")
                    ->check(LevelText());
    // --change cannot be combined with --set.
    changeOption = setting
                       ->add_option("--change", delta,
                                    "Change the volume level by a number of percent, such as +5 or -10.\n"
                                    "The result is kept within 0 to 100.")
                       ->type_name("DELTA")
                       ->check(DeltaText())
                       ->excludes(setOption);
    muteOption = AddSwitchOption(*setting, "--mute", mute, "Set the mute state.");
    setting->add_flag("--toggle-mute", toggleMute, "Mute the session if it is not muted, unmute it if it is.")
        ->disable_flag_override()
        ->excludes(muteOption);
    moveOption = setting
                     ->add_option("--move-to", moveTo,
                                  "Move the sessions to the device with this ID, an active device of their flow.")
                     ->type_name("ID");
    // Runs once the subcommand's arguments are parsed, so an action with no selector is a usage
    // error before Execute lists anything.
    subcommand->parse_complete_callback([this] { RequireSelectorForAction(); });
    WriteTrace(Checkpoint::SessionsActionGroupAdded);

    AddFormattingGroup(*subcommand, format, fields, SessionFieldValues);
    WriteTrace(Checkpoint::SessionsFormattingGroupAdded);
}

// The names must match the five action options added in Setup, as in RequireSelectorForAction.
bool CommandSessions::ActionGiven() const {
    for (const char* name : {"--set", "--change", "--mute", "--toggle-mute", "--move-to"})
        if (subcommand->count(name) > 0) return true;
    return false;
}

void CommandSessions::RequireSelectorForAction() const {
    if (selector.Given()) return;
    for (const char* name : {"--set", "--change", "--mute", "--toggle-mute", "--move-to"}) {
        // The first action found in this order is the one named in the error.
        if (subcommand->count(name) > 0) throw CLI::RequiresError(name, "one of --process, --pid, --name, --id");
    }
}

std::optional<std::int32_t> CommandSessions::Run(const CLI::App&) {
    WriteTrace(Checkpoint::SessionsRunAsked);
    if (subcommand->count() > 0) {
        WriteTrace(Checkpoint::SessionsGiven);
        return Execute();
    }
    WriteTrace(Checkpoint::SessionsNotGiven);
    return std::nullopt;
}

std::int32_t CommandSessions::Execute() {
    WriteTrace(Checkpoint::SessionsExecuteStarted);
    // Both are converted even when their options are absent, giving empty strings.
    const std::wstring endpoint = Utf8ToWide(endpointId);
    const std::wstring target = Utf8ToWide(moveTo);
    std::optional<DefSound::CDevice> targetDevice;
    // The endpoint list is loaded only when an option names an endpoint, and in every state, so an
    // inactive endpoint gives its state rather than 20.
    if (endpointOption->count() > 0 || moveOption->count() > 0) {
        // The endpoints named on the command line must be there and active.
        WriteTrace(Checkpoint::SessionsCheckingEndpoints);
        DefSound::CDeviceList list(DefSound::kAllStates, DefSound::Flow::All);
        list.Load();
        const DefSound::CDevice* device = nullptr;
        if (endpointOption->count() > 0) {
            // --endpoint is checked before --move-to, so when both fail, the --endpoint status is
            // the one returned.
            if (const std::int32_t status = CheckActiveEndpoint(list, endpoint, device); status != 0) return status;
        }
        if (moveOption->count() > 0) {
            if (const std::int32_t status = CheckActiveEndpoint(list, target, device); status != 0) return status;
            // Copied because list is destroyed at the end of this block, while Act needs the
            // target later.
            targetDevice = *device;
            // Before anything is listed: where moving is not offered, the
            // answer does not depend on the sessions there are.
            try {
                DefSound::CheckMoveOffered(target);
            } catch (const DefSound::CMoveNotOffered&) {
                WriteTrace(Checkpoint::SessionsMoveNotOffered);
                WriteMoveNotOffered();
                return kMoveNotOffered;
            }
        }
    }
    // An empty --endpoint names no endpoint, and was refused above.
    std::vector<DefSound::CSession> sessions = DefSound::ListSessions(flow, endpoint);
    WriteTrace(Checkpoint::SessionsListed);
    // Without a selector every listed session is written; the parse callback has already refused
    // any action in that case.
    if (selector.Given()) {
        std::vector<DefSound::CSession> selected;
        // Matching sessions are moved out of the full list, which is then replaced by the
        // selection.
        for (DefSound::CSession& session : sessions)
            if (selector.Matches(session)) selected.push_back(std::move(session));
        if (selected.empty()) {
            WriteTrace(Checkpoint::SessionsNoneSelected);
            WriteNoSessionSelected();
            return kNoSessionSelected;
        }
        WriteTrace(Checkpoint::SessionsSelected);
        sessions = std::move(selected);
        if (ActionGiven()) {
            const DefSound::CDevice* moveTarget = targetDevice ? &*targetDevice : nullptr;
            if (const std::int32_t status = Act(sessions, moveTarget); status != 0) return status;
            // Act can leave no session when all the chosen ones ended during the action; that is
            // reported like an empty selection.
            if (sessions.empty()) {
                WriteTrace(Checkpoint::SessionsNoneLeft);
                WriteNoSessionSelected();
                return kNoSessionSelected;
            }
        }
    }
    WriteSessions(sessions, format, fields);
    WriteTrace(Checkpoint::SessionsDone);
    return 0;
}

// Only options that were given set parts of the action; percentages become fractions, so --set 40
// gives 0.4 and --change -10 gives -0.1.
std::int32_t CommandSessions::Act(std::vector<DefSound::CSession>& sessions, const DefSound::CDevice* target) {
    DefSound::CSessionAction action;
    if (setOption->count() > 0) action.volume.level = static_cast<float>(level / 100.0);
    if (changeOption->count() > 0) action.volume.delta = static_cast<float>(delta / 100.0);
    if (muteOption->count() > 0) action.volume.muted = mute;
    // Assigned unconditionally: false when --toggle-mute was absent.
    action.volume.toggleMute = toggleMute;
    if (target != nullptr) {
        // Every session must share the target's flow before anything is applied: one mismatch
        // refuses the whole action, and ApplyToSessions is never reached.
        for (const DefSound::CSession& session : sessions) {
            if (session.flow != target->flow) {
                WriteTrace(Checkpoint::SessionsMoveToOtherFlow);
                WriteErrorLine({L"ERROR: Session '", session.id, L"' is a ", DefSound::FlowName(session.flow),
                                L" session; device '", target->id, L"' is a ", DefSound::FlowName(target->flow),
                                L" device."});
                return kMoveToOtherFlow;
            }
        }
        action.moveTo = target->id;
    }
    DefSound::ApplyToSessions(sessions, action);
    WriteTrace(Checkpoint::SessionsActionApplied);

    // The chosen sessions as they are now; one that ended meanwhile is gone.
    std::set<std::wstring> chosen;
    for (const DefSound::CSession& session : sessions) chosen.insert(session.id);
    sessions.clear();
    // Listed again with no endpoint filter, so a session just moved off the --endpoint device is
    // still found by its ID.
    for (DefSound::CSession& session : DefSound::ListSessions(flow, std::wstring()))
        if (chosen.count(session.id) > 0) sessions.push_back(std::move(session));
    WriteTrace(Checkpoint::SessionsListedAgain);
    return 0;
}

std::unique_ptr<Command> NewSessionsCommand() { return std::make_unique<CommandSessions>(); }
