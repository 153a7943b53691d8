// The checks of the level options that `volume` and `sessions` share.
#pragma once

#include <CLI/CLI.hpp>

// --set: plain decimal text from 0 to 100, such as "50" or "12.5".
CLI::Validator LevelText();
// --change: plain decimal text after an optional sign, such as "+5" or "-10".
CLI::Validator DeltaText();
