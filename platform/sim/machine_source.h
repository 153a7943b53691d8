// Where a simulated object gets its machine: the file named by the
// environment variable ENDPOINTCTL_SIM, read again for every object created so
// that changes made by earlier runs or calls are seen.
#pragma once

#include <memory>

namespace sim {

struct Machine;

inline constexpr const char* kMachineVariable = "ENDPOINTCTL_SIM";

// The machine, or null after printing why on standard error. The reason is
// printed once per process, however many objects fail to be created.
std::shared_ptr<Machine> LoadMachineFromEnvironment();

}  // namespace sim
