// What `get` asks of a formatter: the format, the fields, and the layout of
// the state.
#pragma once

#include <cstdint>
#include <vector>

enum OutputFormat : std::int32_t { Multiline = 0, Raw = 1, CSV = 2, JSON = 3 };

// The settings of `get` that decide what a formatter writes.
struct OutputOptions {
    OutputFormat format = Multiline;
    std::vector<std::int32_t> fields;  // bits of the --fields values; empty means all
    bool singleState = false;
};
