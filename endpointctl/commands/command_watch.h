// `watch`: prints a JSON line for every change to the endpoints, or with
// --default for the default endpoint of one flow and role, until it is
// stopped, has printed --count events, or --timeout has passed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/command.h"
#include "defsound/endpoint_kinds.h"

class CommandWatch : public Command {
public:
    void Setup(CLI::App& app) override;
    std::optional<std::int32_t> Run(const CLI::App& app) override;
    std::int32_t Execute();

private:
    // --flow All with --default, and kinds of --events that the chosen way
    // of watching never prints, are usage errors.
    void CheckOptions() const;
    // Writes `line` if its kind (a WatchEventKind bit) is wanted; true once
    // --count lines are written, or when the line could not be written.
    bool Print(std::int32_t kind, const std::wstring& line);

    DefSound::Flow flow = DefSound::Flow::All;
    bool followDefault = false;
    DefSound::Role role = DefSound::Role::Multimedia;
    std::vector<std::int32_t> events;  // WatchEventKind bits; empty means all
    std::int32_t wanted = 0;           // the bits of `events`, or all
    std::int32_t count = 0;  // 0: no limit
    std::int32_t printed = 0;
    double timeoutSeconds = -1;  // below 0: no limit
    CLI::App* subcommand = nullptr;
};
