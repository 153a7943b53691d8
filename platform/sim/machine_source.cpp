/*
 * Fetches the simulated machine from the file named by the environment variable, turning either
 * failure, unset or unloadable, into a null result and at most one line on standard error.
 */
#include "machine_source.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "machine_loader.h"

namespace sim {

namespace {

void ReportOnce(const std::string& line) {
    static std::atomic<bool> reported{false};
    // exchange lets only the first caller, on any thread, print; every later failure in the
    // process stays silent.
    if (reported.exchange(true)) return;
    std::fprintf(stderr, "endpointctl-sim: %s\n", line.c_str());
    std::fflush(stderr);
}

}  // namespace

std::shared_ptr<Machine> LoadMachineFromEnvironment() {
    const char* path = std::getenv(kMachineVariable);
    if (path == nullptr || *path == '\0') {
        ReportOnce(std::string(kMachineVariable) + " is not set; it must name the simulated machine's JSON file");
        return nullptr;
    }
    LoadResult result = LoadMachineFile(path);
    if (!result.machine) ReportOnce(result.error);
    return std::move(result.machine);
}

}  // namespace sim
