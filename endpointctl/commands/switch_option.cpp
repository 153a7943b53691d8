/*
 * Reads the words that switch something on or off: ParseSwitch lower-cases a copy of the text and
 * checks it against two fixed word sets, and AddSwitchOption gives CLI11 a callback that stores
 * the result or refuses the text.
 */
#include "commands/switch_option.h"

#include <cctype>

#include <CLI/CLI.hpp>

std::optional<bool> ParseSwitch(std::string_view text) {
    std::string lower(text);
    // The cast to unsigned char keeps std::tolower defined for bytes above 127.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower == "true" || lower == "1" || lower == "yes" || lower == "on") return true;
    if (lower == "false" || lower == "0" || lower == "no" || lower == "off") return false;
    return std::nullopt;
}

CLI::Option* AddSwitchOption(CLI::App& app, const std::string& name, bool& value, const std::string& description) {
    return app
        .add_option_function<std::string>(
            name,
            [name, &value](const std::string& text) {
                // `name` is copied into the callback; `value` is held by reference and must
                // outlive the parsing.
                const std::optional<bool> parsed = ParseSwitch(text);
                if (!parsed) throw CLI::ConversionError(name, std::vector<std::string>{text});
                value = *parsed;
            },
            description)
        ->type_name("BOOL");
}
