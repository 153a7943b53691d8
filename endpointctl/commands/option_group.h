// Option groups of a subcommand. CLI11 gives every group a copy of its
// parent's help flag, which never answers (the subcommand's own flag is found
// first) nor shows in help; making and dropping one per group cost a fifth of
// the option set-up of every run. A group made here has none, and otherwise
// the settings a group takes from a subcommand, which ours leave as CLI11
// makes them.
#pragma once

#include <string>
#include <utility>

#include <CLI/CLI.hpp>

class OptionGroup final : public CLI::Option_group {
public:
    // The parent is set when CLI11 adds the group to `parent`.
    OptionGroup(std::string description, std::string name, CLI::App*)
        : CLI::Option_group(std::move(description), std::move(name), nullptr) {}
};

inline CLI::Option_group* AddOptionGroup(CLI::App& subcommand, std::string name, std::string description = "") {
    return subcommand.add_option_group<OptionGroup>(std::move(name), std::move(description));
}
