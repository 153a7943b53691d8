// `sessions`: lists the application audio sessions of the active endpoints,
// and sets the level and mute of the selected ones or moves them to another
// endpoint.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/command.h"
#include "commands/session_selector.h"
#include "defsound/device.h"
#include "defsound/endpoint_kinds.h"
#include "output/output_options.h"

namespace CLI {
class Option;
}

// Exit statuses of `sessions` beside 0, the not-found 20 and an endpoint's state.
inline constexpr std::int32_t kNoSessionSelected = 40;
inline constexpr std::int32_t kMoveToOtherFlow = 41;
inline constexpr std::int32_t kMoveNotOffered = 42;

class CommandSessions : public Command {
public:
    void Setup(CLI::App& app) override;
    std::optional<std::int32_t> Run(const CLI::App& app) override;
    std::int32_t Execute();

private:
    // An action without a selector is a usage error: it would change every session.
    void RequireSelectorForAction() const;
    bool ActionGiven() const;
    // Applies the action to `sessions` and leaves them as they are afterwards;
    // 0, or the exit status of an action that cannot be done.
    std::int32_t Act(std::vector<DefSound::CSession>& sessions, const DefSound::CDevice* target);

    SessionSelector selector;
    std::string endpointId;
    DefSound::Flow flow = DefSound::Flow::All;
    double level = 0;  // percent, with --set
    double delta = 0;  // percent, with --change
    bool mute = false;
    bool toggleMute = false;
    std::string moveTo;
    OutputFormat format = Multiline;
    std::vector<std::int32_t> fields;  // bits of SessionFieldValues; empty means all
    CLI::Option* endpointOption = nullptr;
    CLI::Option* setOption = nullptr;
    CLI::Option* changeOption = nullptr;
    CLI::Option* muteOption = nullptr;
    CLI::Option* moveOption = nullptr;
    CLI::App* subcommand = nullptr;
};
