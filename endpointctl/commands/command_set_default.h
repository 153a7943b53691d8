// `setdefault`: makes the endpoint with a given ID the default of a role.
#pragma once

#include <cstdint>
#include <string>

#include "commands/command.h"
#include "defsound/endpoint_kinds.h"

class CommandSetDefault : public Command {
public:
    void Setup(CLI::App& app) override;
    std::optional<std::int32_t> Run(const CLI::App& app) override;
    std::int32_t Execute();

private:
    std::string deviceId;
    DefSound::Flow flow = DefSound::Flow::Render;
    DefSound::Role role = DefSound::Role::Multimedia;
    CLI::App* subcommand = nullptr;
};
