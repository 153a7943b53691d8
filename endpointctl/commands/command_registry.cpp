/*
 * Builds the command table from command_list.def, which is included twice: once to declare each
 * maker and once to make one entry per line, kept in the file's order.
 */
#include "commands/command_registry.h"

using DefSound::Checkpoint;

#define ENDPOINTCTL_COMMAND(maker, made, asked) std::unique_ptr<Command> maker();
#include "commands/command_list.def"
#undef ENDPOINTCTL_COMMAND

const std::vector<CommandEntry>& Commands() {
    static const std::vector<CommandEntry> entries = {
#define ENDPOINTCTL_COMMAND(maker, made, asked) {&maker, made, asked},
#include "commands/command_list.def"
#undef ENDPOINTCTL_COMMAND
    };
    return entries;
}
