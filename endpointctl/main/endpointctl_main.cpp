/*
 * Runs one command line from start to finish. It makes every registered command, lets each add
 * itself to a single CLI11 app, requires exactly one subcommand and parses. It then asks the
 * commands in registry order until one returns a status. A trace checkpoint is written between the
 * steps, so a run that stops early shows how far it got. Parse errors leave through the library's
 * own exit, endpoint-layer errors through their exit status, and other standard exceptions are
 * printed. The status then passes through the check that standard output arrived in full.
 */
#include "main/endpointctl_main.h"

#include <clocale>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "commands/command.h"
#include "commands/command_registry.h"
#include "defsound/errors.h"
#include "defsound/trace.h"
#include "main/description.h"
#include "main/empty_arguments.h"
#include "main/exit_status.h"
#include "main/output_failure.h"
#include "main/program_name.h"
#include "text/text_conversion.h"
#include "text/wide_output.h"

using DefSound::Checkpoint;
using DefSound::WriteTrace;

namespace {

int Run(int argc, wchar_t** argv) {
    WriteTrace(Checkpoint::EntryStarted);
    std::setlocale(LC_ALL, ".utf8");
    WriteTrace(Checkpoint::EntryLocaleSet);
    const std::vector<CommandEntry>& entries = Commands();
    std::vector<std::unique_ptr<Command>> commands;
    commands.reserve(entries.size());
    WriteTrace(Checkpoint::EntryMakingCommands);
    for (const CommandEntry& entry : entries) {
        commands.push_back(entry.make());
        // An entry without a made checkpoint writes nothing here.
        if (entry.made) WriteTrace(*entry.made);
    }
    CLI::App app{ProgramDescription(), ""};
    WriteTrace(Checkpoint::EntryAppMade);
    for (auto& command : commands) command->Setup(app);
    WriteTrace(Checkpoint::EntryCommandsSetUp);
    // Exactly one subcommand: none, or two, is a parse error.
    app.require_subcommand(1, 1);
    // Comes after every Setup, because it adds a group to each subcommand that exists by then.
    RefuseEmptyArguments(app);
    WriteTrace(Checkpoint::EntryRequirementsSet);
    // CLI11 takes the arguments last first.
    std::vector<std::string> arguments;
    // An argc of 0 or 1 reserves nothing rather than a negative size.
    arguments.reserve(argc > 1 ? static_cast<std::size_t>(argc - 1) : 0);
    // Walks from argv[argc-1] down to argv[1]. argv[0] is not an argument and is only used for the
    // app's name below.
    for (int i = argc - 1; i >= 1; --i) arguments.push_back(WideToUtf8(argv[i]));
    WriteTrace(Checkpoint::EntryArgumentsConverted);
    try {
        // A missing or null argv[0] gives an empty name rather than a null dereference.
        app.name(WideToUtf8(ProgramStem(argc > 0 && argv[0] != nullptr ? argv[0] : L"")));
        app.parse(arguments);
    } catch (const CLI::ParseError& error) {
        WriteTrace(Checkpoint::EntryParseFailed);
        // The library's exit prints the help or the error and returns the matching status.
        return app.exit(error);
    }
    WriteTrace(Checkpoint::EntryParsed);
    try {
        for (std::size_t i = 0; i < commands.size(); ++i) {
            WriteTrace(entries[i].asked);
            // The first command to return a status ends the run. A command that returns none lets
            // the next one be asked.
            if (auto code = commands[i]->Run(app)) return *code;
        }
    } catch (const DefSound::CError& error) {
        // A traceCode of 0 means there is no failure checkpoint to write.
        if (error.traceCode != 0) WriteTrace(DefSound::FailureCheckpoint(error.traceCode));
        return ExitStatusForLayerError(error);
    }
    WriteTrace(Checkpoint::EntryNoCommandRan);
    // Reached only when the parse succeeded but no command returned a status.
    return 255;
}

}  // namespace

int EndpointCtlMain(int argc, wchar_t** argv) {
    int status = 1;
    try {
        status = Run(argc, argv);
    } catch (const std::exception& error) {
        // Out of memory and the like: say so rather than end without a word.
        WideOutput& err = StandardError();
        err.Write(L"ERROR: ");
        // The exception's text is taken as UTF-8.
        err.Write(Utf8ToWide(std::string_view(error.what())));
        err.EndLine();
    }
    return StatusAfterOutput(status);
}
