#ifndef ORVANE_OUTPUT_FILE_H
#define ORVANE_OUTPUT_FILE_H

#include <fstream>

namespace orvane {

// The file named on the command line. A path is narrow text on POSIX and
// wide text on Windows, so each entry point supplies its own opener.
class OutputFile {
public:
    virtual ~OutputFile() = default;

    // Opens `stream` for writing as a text file, created when missing and
    // truncated when present. A failed open leaves `stream` closed.
    virtual void OpenForWriting(std::ofstream& stream) const = 0;
};

} // namespace orvane

#endif
