// Turns a parsed machine file into the model, checking every member.
#pragma once

#include <memory>

#include "json_with_lines.h"
#include "machine.h"

namespace sim {

// Throws MachineFileError naming the line of the offending value. The
// machine's document is left to the caller, who can move it from `parsed`.
std::shared_ptr<Machine> ReadMachine(const JsonWithLines& parsed);

}  // namespace sim
