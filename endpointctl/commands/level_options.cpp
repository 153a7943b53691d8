/*
 * Checks the raw text of the level options before CLI11 converts it, and adds the shared
 * Formatting group. IsDecimal admits only digits and one point, so strtod never meets an exponent,
 * "nan" or "inf"; LevelText adds the upper bound of 100, DeltaText a leading sign and no bound.
 */
#include "commands/level_options.h"

#include "commands/option_group.h"
#include "commands/option_tables.h"

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Plain decimal text: digits with at most one point ("50", "12.5", ".5"),
// after a sign when `withSign`. No exponent, no "nan" or "inf".
bool IsDecimal(std::string_view text, bool withSign) {
    // "+" alone leaves empty text, which has no digit and is refused.
    if (withSign && !text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
    bool digit = false;
    bool point = false;
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    // At least one digit: "." alone or empty text is refused.
    return digit;
}

}  // namespace

CLI::Validator LevelText() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            // No sign is accepted, so the value is never below 0; "100" passes, "100.5" fails.
            if (IsDecimal(value, false) && std::strtod(value.c_str(), nullptr) <= 100.0) return {};
            return "Value " + value + " is not a level from 0 to 100";
        },
        "0 to 100");
}

CLI::Validator DeltaText() {
    return CLI::Validator(
        [](std::string& value) -> std::string {
            // No bound here: "-150" passes, and any limit is left to whoever applies the change.
            if (IsDecimal(value, true)) return {};
            return "Value " + value + " is not a change in percent, such as +5 or -10";
        },
        "+N or -N");
}

void AddFormattingGroup(CLI::App& subcommand, OutputFormat& format, std::vector<std::int32_t>& fields,
                        const std::map<std::string, std::int32_t>& fieldValues) {
    CLI::Option_group* formatting = AddOptionGroup(subcommand, "Formatting", "Output formatting options");
    // FormatValues maps the word to the OutputFormat number.
    formatting->add_option("--format", format, "Output format. Default: \"Multiline\"")
        ->type_name("ENUM")
        ->transform(CLI::CheckedTransformer(&FormatValues));
    // At least one name, split on commas, with every occurrence kept: "--fields A,B --fields C"
    // gives three values. The transform keeps the address of `fieldValues`, so that map must
    // outlive the parse.
    formatting
        ->add_option("--fields", fields,
                     "What fields to output, delimited by comma.\n"
                     "Output all fields if option is not set.")
        ->type_name("ENUM")
        ->expected(1, CLI::detail::expected_max_vector_size)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll)
        ->delimiter(',')
        ->transform(CLI::CheckedTransformer(&fieldValues));
}
