// A parser for the common case of a machine file: well-formed JSON with no
// duplicate member names, nested no deeper than a limit. It builds the same
// tree as the JSON library, several times faster on a large machine, and
// declines anything else (a syntax error, a duplicate, a byte order mark, a
// surrogate escape, a number the library could read differently), which the
// library then parses and reports with its own words.
#pragma once

#include <cstddef>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sim {

// True with `root` set when `text` is taken; false when it is declined, with
// `root` unspecified.
bool ParseJsonFast(std::string_view text, std::size_t maxDepth, nlohmann::ordered_json& root);

}  // namespace sim
