#include "device_names.h"
#include "snapshot.h"

// Linked with -municode, the C runtime starts the program here. The path
// arrives as wide text and reaches the file system unchanged, whatever the
// ANSI code page.
extern "C" int wmain(int argc, wchar_t* argv[]) {
    if (argc != 2) {
        return orvane::kFailureStatus;
    }
    try {
        return orvane::WriteDefaultDeviceNames(argv[1]);
    } catch (...) {
        // Running out of memory for a name must not read as success.
        return orvane::kFailureStatus;
    }
}
