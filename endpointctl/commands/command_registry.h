// The subcommands endpointctl offers. A new command is its own file, with a
// function that makes it, and one line in command_list.def.
#pragma once

#include <memory>
#include <vector>

#include "commands/command.h"

using CommandMaker = std::unique_ptr<Command> (*)();

// In the order help lists them.
const std::vector<CommandMaker>& CommandMakers();
