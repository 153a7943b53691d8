// The options that `volume` and `sessions` share: the checks of the level
// options, and the formatting group.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "output/output_options.h"

// The "Formatting" group: --format, and --fields over `fieldValues`.
void AddFormattingGroup(CLI::App& subcommand, OutputFormat& format, std::vector<std::int32_t>& fields,
                        const std::map<std::string, std::int32_t>& fieldValues);

// --set: plain decimal text from 0 to 100, such as "50" or "12.5".
CLI::Validator LevelText();
// --change: plain decimal text after an optional sign, such as "+5" or "-10".
CLI::Validator DeltaText();
