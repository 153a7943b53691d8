// `volume`: shows the master level and mute of the endpoints, or of the one
// a selector picks, and sets them on that one.
#pragma once

#include <cstdint>
#include <vector>

#include "commands/command.h"
#include "commands/device_selector.h"
#include "defsound/endpoint_kinds.h"
#include "output/output_options.h"

namespace CLI {
class Option;
}

class CommandVolume : public Command {
public:
    void Setup(CLI::App& app) override;
    std::optional<std::int32_t> Run(const CLI::App& app) override;
    std::int32_t Execute();

private:
    // A setting without a selector is a usage error: it would change every endpoint.
    void RequireSelectorForSetting() const;

    DeviceSelector selector;
    DefSound::Flow flow = DefSound::Flow::All;
    double level = 0;       // percent, with --set
    double delta = 0;       // percent, with --change
    bool mute = false;
    bool toggleMute = false;
    OutputFormat format = Multiline;
    std::vector<std::int32_t> fields;  // bits of the --fields values; empty means all
    CLI::Option* setOption = nullptr;
    CLI::Option* changeOption = nullptr;
    CLI::Option* muteOption = nullptr;
    CLI::App* subcommand = nullptr;
};
