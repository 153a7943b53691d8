// `setdefault`: makes the endpoint with a given ID the default of a role, or
// the next or previous one in a cycle of endpoints.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "commands/command.h"
#include "defsound/endpoint_kinds.h"
#include "defsound/default_cycle.h"
#include "defsound/device.h"

class CommandSetDefault : public Command {
public:
    void Setup(CLI::App& app) override;
    std::optional<std::int32_t> Run(const CLI::App& app) override;
    std::int32_t Execute();

private:
    std::int32_t SwitchDefault(const DefSound::CDeviceList& list);

    std::string deviceId;
    DefSound::Flow flow = DefSound::Flow::Render;
    DefSound::Role role = DefSound::Role::Multimedia;
    std::optional<DefSound::CycleDirection> direction;  // --next or --previous
    std::vector<std::string> among;
    bool amongGiven = false;
    CLI::App* subcommand = nullptr;
};
