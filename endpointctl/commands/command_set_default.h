// `setdefault`: makes the endpoint with a given ID the default of a role.
#pragma once

#include <cstdint>
#include <string>

#include "main/command.h"

class CommandSetDefault : public Command {
public:
    void Setup(CLI::App& app) override;
    std::optional<std::int32_t> Run(const CLI::App& app) override;
    std::int32_t Execute();

private:
    std::string deviceId;
    std::int32_t flow = 0;  // Render
    std::int32_t role = 1;  // Multimedia
    CLI::App* subcommand = nullptr;
};
