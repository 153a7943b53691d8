// `setvisibility`: shows or hides the endpoint with a given ID.
#pragma once

#include <cstdint>
#include <string>

#include "commands/command.h"

class CommandSetVisibility : public Command {
public:
    void Setup(CLI::App& app) override;
    std::optional<std::int32_t> Run(const CLI::App& app) override;
    std::int32_t Execute();

private:
    std::string deviceId;
    bool visible = false;
    CLI::App* subcommand = nullptr;
};
