#include "main/empty_arguments.h"

#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "commands/option_group.h"

namespace {

// CLI11 looks option groups up as subcommands by their name, which is empty:
// left alone, an empty argument opens a group as if it were a subcommand,
// and the group then spins for ever on any option it does not own. A hidden
// group with a positional that takes only empty arguments catches them
// first; non-empty strays fail its check and go on to the library's usual
// unexpected-argument error.
void CatchEmptyArguments(CLI::App& subcommand) {
    CLI::Option_group* group = AddOptionGroup(subcommand, "");
    group->validate_positionals();
    CLI::Option* caught = group->add_option("empty-argument")
                              ->expected(0, CLI::detail::expected_max_vector_size)
                              ->allow_extra_args()
                              ->check(CLI::Validator(
                                  [](std::string& value) { return value.empty() ? std::string() : "not empty"; },
                                  ""));
    // Runs after the library's own checks, where it reports unexpected arguments.
    group->callback([&subcommand, caught] {
        if (caught->count() > 0) throw CLI::ExtrasError(subcommand.get_name(), caught->results());
    });
}

}  // namespace

void RefuseEmptyArguments(CLI::App& app) {
    for (CLI::App* subcommand : app.get_subcommands({})) CatchEmptyArguments(*subcommand);
}
