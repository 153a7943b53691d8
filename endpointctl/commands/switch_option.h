// An option that switches something on or off and takes only the words
// that plainly say which: true/false, 1/0, yes/no, on/off (any letter case).
// Anything else, an empty value included, is refused rather than read as
// "off", so that a typo never silently unmutes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace CLI {
class App;
class Option;
}  // namespace CLI

// The value `text` names, or none when it is not one of the words above.
std::optional<bool> ParseSwitch(std::string_view text);

// Adds `name` to `app` (a subcommand or an option group), storing into
// `value`; a value that ParseSwitch refuses is a conversion error (104).
CLI::Option* AddSwitchOption(CLI::App& app, const std::string& name, bool& value, const std::string& description);
