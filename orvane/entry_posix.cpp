#include <csignal>

#include <fcntl.h>
#include <unistd.h>

#include "device_names.h"
#include "snapshot.h"

namespace {

// orvane reports only through its exit status. libpulse writes some of its
// failures (a shared memory pool it cannot size, a cookie it cannot read)
// on standard error, so standard error leads nowhere.
void SilenceStandardError() {
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) {
        return;
    }
    if (null != STDERR_FILENO) {
        dup2(null, STDERR_FILENO);
        close(null);
    }
}

} // namespace

int main(int argc, char** argv) {
    SilenceStandardError();
    if (argc != 2) {
        return orvane::kFailureStatus;
    }
    // Past a file size limit a write then fails (and the old file is kept)
    // instead of the signal ending the program half-way.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        // The path is used as the bytes given on the command line.
        return orvane::WriteDefaultDeviceNames(argv[1]);
    } catch (...) {
        // Running out of memory for a name must not read as success.
        return orvane::kFailureStatus;
    }
}
