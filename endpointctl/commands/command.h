// One subcommand of endpointctl: declares its options, then runs when given.
#pragma once

#include <cstdint>
#include <optional>

namespace CLI {
class App;
}

class Command {
public:
    virtual ~Command() = default;
    // Adds the subcommand and its options to `app`, bound to the command's members.
    virtual void Setup(CLI::App& app) = 0;
    // No value when this subcommand was not on the command line; otherwise its exit code.
    virtual std::optional<std::int32_t> Run(const CLI::App& app) = 0;
};
