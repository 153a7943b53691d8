// `watch`: prints a JSON line for every change to the endpoints, until it is
// stopped, has printed --count events, or --timeout has passed.
#pragma once

#include <cstdint>

#include "commands/command.h"
#include "defsound/endpoint_kinds.h"

class CommandWatch : public Command {
public:
    void Setup(CLI::App& app) override;
    std::optional<std::int32_t> Run(const CLI::App& app) override;
    std::int32_t Execute();

private:
    DefSound::Flow flow = DefSound::Flow::All;
    std::int32_t count = 0;  // 0: no limit
    double timeoutSeconds = -1;  // below 0: no limit
    CLI::App* subcommand = nullptr;
};
