#include <filesystem>
#include <fstream>

#include "output_file.h"
#include "snapshot.h"

namespace {

// The path arrives as wide text and reaches the file system unchanged,
// whatever the ANSI code page. The stream opens it in text mode, so the
// line end between the names is written as CR LF.
class WidePathFile final : public orvane::OutputFile {
public:
    explicit WidePathFile(const wchar_t* path) : path_(path) {}

    void OpenForWriting(std::ofstream& stream) const override {
        stream.open(std::filesystem::path(path_), std::ios::out);
    }

private:
    const wchar_t* path_;
};

} // namespace

// Linked with -municode, the C runtime starts the program here.
extern "C" int wmain(int argc, wchar_t* argv[]) {
    if (argc != 2) {
        return orvane::kFailureStatus;
    }
    try {
        return orvane::WriteDefaultDeviceNames(WidePathFile(argv[1]));
    } catch (...) {
        // Running out of memory for a name must not read as success.
        return orvane::kFailureStatus;
    }
}
