// An empty argument where a subcommand expects an option or nothing is
// refused as an unexpected argument, as any other stray word is.
#pragma once

namespace CLI {
class App;
}

// Call after every command's Setup, before parsing.
void RefuseEmptyArguments(CLI::App& app);
