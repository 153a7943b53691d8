#include "commands/command_registry.h"

#define ENDPOINTCTL_COMMAND(maker) std::unique_ptr<Command> maker();
#include "commands/command_list.def"
#undef ENDPOINTCTL_COMMAND

const std::vector<CommandMaker>& CommandMakers() {
    static const std::vector<CommandMaker> makers = {
#define ENDPOINTCTL_COMMAND(maker) &maker,
#include "commands/command_list.def"
#undef ENDPOINTCTL_COMMAND
    };
    return makers;
}
