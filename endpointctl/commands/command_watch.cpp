/*
 * Registers the `watch` subcommand, which prints one line per audio endpoint change until it is
 * stopped by a signal, by the deadline, by reaching --count, or by a failed write. With --sessions
 * it also prints session changes; with --default it follows one role's default device instead.
 * After parsing, CheckOptions rejects --events values that the chosen mode never prints. Execute
 * builds the deadline and the `wanted` bit mask, hooks stop requests to the watch before starting
 * it and writes the Ready line. It then loops on Wait, filters each event by kind and flow, and
 * hands every line to Print, whose true result ends the command with 0.
 */
#include "commands/command_watch.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "commands/default_follower.h"
#include "commands/option_tables.h"
#include "defsound/endpoint_watch.h"
#include "defsound/errors.h"
#include "defsound/trace.h"
#include "main/stop_signal.h"
#include "text/wide_output.h"
#include "output/event_line.h"

using DefSound::Checkpoint;
using DefSound::WriteTrace;

namespace {

// A number of seconds, 0 or more, decimals allowed.
CLI::Validator Seconds() {
    // strtod must consume the whole text: "1.5" passes, while "", "5s" (stops at 's'), "-1", "inf"
    // and "nan" fail. A nonempty returned string is the error message.
    return CLI::Validator(
        [](std::string& value) -> std::string {
            char* end = nullptr;
            const double seconds = std::strtod(value.c_str(), &end);
            if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(seconds) || seconds < 0)
                return "Value " + value + " is not a number of seconds, 0 or more";
            return {};
        },
        "");
}

// False when the line, or one before it, did not arrive: there is no point
// in watching on for a reader that gets nothing.
bool WriteLineNow(const std::wstring& line) {
    // Flushed after each line, so a reader sees every event as it happens. Failure() stays
    // nonempty after any failed write, which makes all later calls return false too.
    WideOutput& out = StandardOutput();
    out.Write(line);
    out.EndLine();
    out.Flush();
    return out.Failure().empty();
}

// Maps a session change to its --events bit. The fallback 0 matches no bit, so Print drops it even
// when every kind is wanted.
std::int32_t SessionEventKind(DefSound::CSessionChange::Kind kind) {
    switch (kind) {
    case DefSound::CSessionChange::Kind::Added: return WatchSessionAdded;
    case DefSound::CSessionChange::Kind::Removed: return WatchSessionRemoved;
    case DefSound::CSessionChange::Kind::VolumeChanged: return WatchSessionVolumeChanged;
    case DefSound::CSessionChange::Kind::Moved: return WatchSessionMoved;
    }
    return 0;
}

}  // namespace

void CommandWatch::Setup(CLI::App& app) {
    WriteTrace(Checkpoint::WatchSetupStarted);
    subcommand = app.add_subcommand(
        "watch",
        "Print a JSON line for every change of audio devices until stopped (Ctrl+C).\n"
        "The first line, {\"Event\" : \"Ready\"}, says that changes from now on are seen.");
    WriteTrace(Checkpoint::WatchSubcommandAdded);
    CLI::Option* flowOption =
        subcommand
        ->add_option("--flow", flow,
                     "Report only changes of devices of this flow.\n"
                     "If not specified, reports changes for all flow types.")
        ->type_name("ENUM")
        ->transform(CLI::CheckedTransformer(&FlowFilterValues));
    WriteTrace(Checkpoint::WatchFlowOptionAdded);
    // Lines sent through Print are counted, and that includes the first Default line under
    // --default. The Ready line is written directly and is not.
    subcommand->add_option("--count", count, "Stop after this many change events (Ready not counted).")
        ->check(CLI::Range(1, std::numeric_limits<std::int32_t>::max()));
    WriteTrace(Checkpoint::WatchCountOptionAdded);
    subcommand->add_option("--timeout", timeoutSeconds, "Stop after this many seconds.")
        ->type_name("SECONDS")
        ->check(Seconds());
    WriteTrace(Checkpoint::WatchTimeoutOptionAdded);
    // --default requires --flow, and CheckOptions additionally rejects the value All.
    CLI::Option* defaultFlag =
        subcommand
            ->add_flag("--default", followDefault,
                       "Follow the default device of --flow (Render or Capture) and --role:\n"
                       "a \"Default\" line with its ID, Name, Volume and Muted at the start\n"
                       "and after every switch, and the VolumeChanged lines of that device only.")
            ->disable_flag_override()
            ->needs(flowOption);
    subcommand
        ->add_option("--role", role,
                     "With --default: the role whose default device is followed.\n"
                     "Follows the \"Multimedia\" role if not specified.")
        ->type_name("ENUM")
        ->transform(CLI::CheckedTransformer(&RoleValues))
        ->needs(defaultFlag);
    // Session changes are not printed while following a default device.
    subcommand
        ->add_flag("--sessions", watchSessions,
                   "Also print the changes of application audio sessions: SessionAdded,\n"
                   "SessionRemoved, SessionVolumeChanged (level or mute) and SessionMoved,\n"
                   "each with the session's fields as sessions lists them.")
        ->disable_flag_override()
        ->excludes(defaultFlag);
    subcommand
        ->add_option("--events", events,
                     "Print only these kinds of event, delimited by comma: DefaultChanged, Added,\n"
                     "Removed, StateChanged, VolumeChanged; with --default: Default, VolumeChanged;\n"
                     "with --sessions also: SessionAdded, SessionRemoved, SessionVolumeChanged,\n"
                     "SessionMoved.")
        ->type_name("ENUM")
        ->expected(1, CLI::detail::expected_max_vector_size)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->delimiter(',')
        ->transform(CLI::CheckedTransformer(&WatchEventValues));
    // Runs once parsing is complete, so an impossible combination is reported as a usage error
    // before anything is watched.
    subcommand->parse_complete_callback([this] { CheckOptions(); });
    WriteTrace(Checkpoint::WatchFollowOptionsAdded);
}

void CommandWatch::CheckOptions() const {
    if (followDefault && flow == DefSound::Flow::All)
        throw CLI::ValidationError("--flow", "\"All\" value is not allowed when --default flag is set.");
    // printable holds the bits the chosen mode can ever print. Any --events value outside it gets
    // an error explaining why. For example, `--events Default` without --default gives "Default is
    // printed only with --default", and `--events Added` with --default gives "Added is not
    // printed with --default".
    constexpr std::int32_t sessionKinds =
        WatchSessionAdded | WatchSessionRemoved | WatchSessionVolumeChanged | WatchSessionMoved;
    std::int32_t printable =
        followDefault ? WatchDefault | WatchVolumeChanged
                      : WatchDefaultChanged | WatchAdded | WatchRemoved | WatchStateChanged | WatchVolumeChanged;
    if (watchSessions) printable |= sessionKinds;
    for (const std::int32_t kind : events) {
        if ((kind & printable) != 0) continue;
        // The bit is looked up in the same table that parsed it, so the error names the value as
        // the user wrote it.
        for (const auto& [name, bit] : WatchEventValues) {
            if (bit != kind) continue;
            if ((kind & sessionKinds) != 0)
                throw CLI::ValidationError("--events", name + " is printed only with --sessions");
            throw CLI::ValidationError("--events", followDefault ? name + " is not printed with --default"
                                                                 : name + " is printed only with --default");
        }
    }
}

std::optional<std::int32_t> CommandWatch::Run(const CLI::App&) {
    WriteTrace(Checkpoint::WatchRunAsked);
    if (subcommand->count() > 0) {
        WriteTrace(Checkpoint::WatchGiven);
        return Execute();
    }
    WriteTrace(Checkpoint::WatchNotGiven);
    return std::nullopt;
}

std::int32_t CommandWatch::Execute() {
    WriteTrace(Checkpoint::WatchExecuteStarted);
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> deadline;
    // Beyond a century is no limit at all, and keeps the clock from overflowing.
    constexpr double kLongestTimeout = 100.0 * 365 * 24 * 3600;
    if (timeoutSeconds >= 0 && timeoutSeconds < kLongestTimeout)
        deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(timeoutSeconds));

    // Bits of all --events values OR-ed together. With none given, ~0 lets every kind through.
    wanted = 0;
    for (const std::int32_t kind : events) wanted |= kind;
    if (wanted == 0) wanted = ~0;

    // A reader that stops reading must not keep the watch from ending.
    if (deadline) AbandonBlockedOutputAfter(*deadline);

    DefSound::CEndpointWatch watch;
    // Before the watch starts any thread, so that those leave the signals to it.
    OnStopRequest([stop = watch.StopRequester()] {
        stop();
        AbandonBlockedOutput();
    });
    // The flag decides whether session changes are reported at all.
    watch.Start(watchSessions);
    WriteTrace(Checkpoint::WatchReady);
    if (!WriteLineNow(ReadyLine())) return 0;  // the entry point reports the failure

    std::optional<DefaultFollower> follower;
    if (followDefault) {
        // Start supplies the first Default line. Print returning true here means the write failed
        // or --count 1 was already reached.
        follower.emplace(flow, role);
        if (Print(WatchDefault, follower->Start())) return 0;
    }
    for (;;) {
        DefSound::CEndpointEvent event;
        HRESULT lostCode = S_OK;
        // A stop or a passed deadline ends normally with 0. Losing the audio system throws with
        // the code Wait reported. Only an event falls through to printing.
        switch (watch.Wait(deadline, event, lostCode)) {
        case DefSound::CEndpointWatch::Wake::StopRequested: WriteTrace(Checkpoint::WatchStopRequested); return 0;
        case DefSound::CEndpointWatch::Wake::DeadlinePassed: WriteTrace(Checkpoint::WatchDeadlinePassed); return 0;
        case DefSound::CEndpointWatch::Wake::Lost:
            WriteTrace(Checkpoint::WatchLost);
            throw DefSound::CError(L"The audio system went away: no more changes can be seen", lostCode, 0);
        case DefSound::CEndpointWatch::Wake::Event: break;
        }
        // In follow mode every event goes to the follower, which may produce no line. isDefault
        // picks the Default or the VolumeChanged bit.
        if (follower) {
            const std::optional<DefaultFollower::Line> line = follower->Follow(event);
            if (line && Print(line->isDefault ? WatchDefault : WatchVolumeChanged, line->text)) return 0;
            continue;
        }
        // One event carries a batch of session changes, fetched from the watch. A flow filter
        // drops each session change of the other flow individually.
        if (event.kind == DefSound::EventKind::SessionsChanged) {
            for (const DefSound::CSessionChange& change : watch.SessionChanges()) {
                if (flow != DefSound::Flow::All && change.session.flow != flow) continue;
                if (Print(SessionEventKind(change.kind), SessionEventLine(change))) return 0;
            }
            continue;
        }
        // EventKind in its order: DefaultChanged, Added, Removed, StateChanged, VolumeChanged.
        const std::int32_t kind = 1 << static_cast<int>(event.kind);
        if ((kind & wanted) == 0) continue;
        const DefSound::CEndpointIdentity endpoint =
            watch.Identify(event.id, event.kind == DefSound::EventKind::Added);
        // The event's own flow wins; otherwise the identity's flow is used. If neither is known, a
        // flow filter drops the event, while with All it is still printed.
        const std::optional<DefSound::Flow> eventFlow = event.flow ? event.flow : endpoint.flow;
        if (flow != DefSound::Flow::All && eventFlow != flow) continue;
        if (Print(kind, EventLine(event, endpoint))) return 0;
    }
}

// True means stop: the write failed or --count was reached. A kind outside `wanted` is skipped
// without being counted. With --count 3 the third printed line returns true. printed only advances
// when a count was given.
bool CommandWatch::Print(std::int32_t kind, const std::wstring& line) {
    if ((kind & wanted) == 0) return false;
    if (!WriteLineNow(line)) return true;  // the entry point reports the failure
    WriteTrace(Checkpoint::WatchEventWritten);
    if (count > 0 && ++printed >= count) {
        WriteTrace(Checkpoint::WatchCountReached);
        return true;
    }
    return false;
}

std::unique_ptr<Command> NewWatchCommand() { return std::make_unique<CommandWatch>(); }
