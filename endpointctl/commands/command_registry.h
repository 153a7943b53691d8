// The subcommands endpointctl offers. A new command is its own file, with a
// function that makes it, and one line in command_list.def.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "commands/command.h"
#include "defsound/checkpoints.h"

using CommandMaker = std::unique_ptr<Command> (*)();

struct CommandEntry {
    CommandMaker make;
    std::optional<DefSound::Checkpoint> made;  // written once it is made
    DefSound::Checkpoint asked;                // written just before it is asked to run
};

// In the order help lists them.
const std::vector<CommandEntry>& Commands();
