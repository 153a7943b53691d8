#include "commands/command_watch.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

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
    WideOutput& out = StandardOutput();
    out.Write(line);
    out.EndLine();
    out.Flush();
    return out.Failure().empty();
}

}  // namespace

void CommandWatch::Setup(CLI::App& app) {
    WriteTrace(Checkpoint::WatchSetupStarted);
    subcommand = app.add_subcommand(
        "watch",
        "Print a JSON line for every change of audio devices until stopped (Ctrl+C).\n"
        "The first line, {\"Event\" : \"Ready\"}, says that changes from now on are seen.");
    WriteTrace(Checkpoint::WatchSubcommandAdded);
    subcommand
        ->add_option("--flow", flow,
                     "Report only changes of devices of this flow.\n"
                     "If not specified, reports changes for all flow types.")
        ->type_name("ENUM")
        ->transform(CLI::CheckedTransformer(FlowFilterValues));
    WriteTrace(Checkpoint::WatchFlowOptionAdded);
    subcommand->add_option("--count", count, "Stop after this many change events (Ready not counted).")
        ->check(CLI::Range(1, std::numeric_limits<std::int32_t>::max()));
    WriteTrace(Checkpoint::WatchCountOptionAdded);
    subcommand->add_option("--timeout", timeoutSeconds, "Stop after this many seconds.")
        ->type_name("SECONDS")
        ->check(Seconds());
    WriteTrace(Checkpoint::WatchTimeoutOptionAdded);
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

    // A reader that stops reading must not keep the watch from ending.
    if (deadline) AbandonBlockedOutputAfter(*deadline);
    DefSound::CEndpointWatch watch;
    // Before the watch starts any thread, so that those leave the signals to it.
    OnStopRequest([stop = watch.StopRequester()] {
        stop();
        AbandonBlockedOutput();
    });
    watch.Start();
    WriteTrace(Checkpoint::WatchReady);
    if (!WriteLineNow(ReadyLine())) return 0;  // the entry point reports the failure

    std::int32_t printed = 0;
    for (;;) {
        DefSound::CEndpointEvent event;
        HRESULT lostCode = S_OK;
        switch (watch.Wait(deadline, event, lostCode)) {
        case DefSound::CEndpointWatch::Wake::StopRequested: WriteTrace(Checkpoint::WatchStopRequested); return 0;
        case DefSound::CEndpointWatch::Wake::DeadlinePassed: WriteTrace(Checkpoint::WatchDeadlinePassed); return 0;
        case DefSound::CEndpointWatch::Wake::Lost:
            WriteTrace(Checkpoint::WatchLost);
            throw DefSound::CError(L"The audio system went away: no more changes can be seen", lostCode, 0);
        case DefSound::CEndpointWatch::Wake::Event: break;
        }
        const DefSound::CEndpointIdentity endpoint =
            watch.Identify(event.id, event.kind == DefSound::EventKind::Added);
        const std::optional<DefSound::Flow> eventFlow = event.flow ? event.flow : endpoint.flow;
        if (flow != DefSound::Flow::All && eventFlow != flow) continue;
        if (!WriteLineNow(EventLine(event, endpoint))) return 0;
        WriteTrace(Checkpoint::WatchEventWritten);
        if (count > 0 && ++printed >= count) {
            WriteTrace(Checkpoint::WatchCountReached);
            return 0;
        }
    }
}

std::unique_ptr<Command> NewWatchCommand() { return std::make_unique<CommandWatch>(); }
