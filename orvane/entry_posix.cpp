#include <fstream>

#include "output_file.h"
#include "snapshot.h"

namespace {

// The path is used as the bytes given on the command line.
class NarrowPathFile final : public orvane::OutputFile {
public:
    explicit NarrowPathFile(const char* path) : path_(path) {}

    void OpenForWriting(std::ofstream& stream) const override {
        stream.open(path_, std::ios::out);
    }

private:
    const char* path_;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        return orvane::kFailureStatus;
    }
    try {
        return orvane::WriteDefaultDeviceNames(NarrowPathFile(argv[1]));
    } catch (...) {
        // Running out of memory for a name must not read as success.
        return orvane::kFailureStatus;
    }
}
