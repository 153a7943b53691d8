// `get`: lists the endpoints, or picks one by ID, name, index or role, and
// prints them in the chosen format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/command.h"
#include "commands/device_selector.h"
#include "defsound/endpoint_kinds.h"
#include "output/output_options.h"

class CommandGet : public Command {
public:
    void Setup(CLI::App& app) override;
    std::optional<std::int32_t> Run(const CLI::App& app) override;
    std::int32_t Execute();

private:
    DeviceSelector selector;  // --id, --name, --index, --default, --role
    std::vector<DefSound::StateMask> states;
    DefSound::Flow flow = DefSound::Flow::All;
    OutputOptions output;  // format, fields, singleState
    CLI::App* subcommand = nullptr;
};
