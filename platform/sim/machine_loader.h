// Reads a machine file into the model, checking it strictly: a typo in a
// test machine must be reported, not quietly ignored.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "machine.h"

namespace sim {

struct LoadResult {
    std::shared_ptr<Machine> machine;  // null when the file could not be used
    // One line without a line end: "<path>:<line>: <what>" for a problem in
    // the file, "<path>: <what>" when it could not be read. Valid UTF-8.
    std::string error;
};

LoadResult LoadMachineFile(const std::string& path);

// The same for text already in memory; `path` only names it in errors.
LoadResult LoadMachineText(const std::string& path, std::string_view text);

}  // namespace sim
