/*
 * Turns machine text into a Machine: parses it with line tracking, reads the model from the parsed
 * JSON, then moves the parsed document into the machine and records its path. A file that cannot
 * be opened or read, a MachineFileError and running out of memory each come back as a null machine
 * with one line of error text rather than as an exception. Every message goes through
 * PrintableLine, because it can quote the file's own bytes.
 */
#include "machine_loader.h"

#include <cstdio>
#include <optional>

#include "json_with_lines.h"
#include "machine_file.h"
#include "machine_reader.h"
#include "platform/utf8.h"

namespace sim {

namespace {

// Messages can quote the file's own bytes (a bad key, the token the parser
// stopped at). Keep the report one line of valid UTF-8 whatever they hold.
std::string PrintableLine(const std::string& text) {
    // The text is passed through the UTF-8 codec first, and only the re-encoded result is scanned
    // for control bytes.
    const std::string valid = platform::EncodeUtf8(platform::DecodeUtf8(text));
    std::string line;
    for (const char c : valid) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below 0x20, newline and tab among them, and DEL become \xNN, so a newline turns
        // into "\x0A" and the report stays one line. Bytes of 0x80 and above are left as they are,
        // so multibyte characters survive.
        if (byte < 0x20 || byte == 0x7F) {
            // Eight bytes hold the four characters of "\xNN" and the terminator.
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            line += escaped;
        } else {
            line += c;
        }
    }
    return line;
}

}  // namespace

LoadResult LoadMachineText(const std::string& path, std::string_view text) {
    LoadResult result;
    try {
        JsonWithLines parsed = ParseJsonWithLines(text);
        result.machine = ReadMachine(parsed);
        // The document is moved only after ReadMachine has read from parsed, which avoids copying
        // the tree.
        result.machine->document = std::move(parsed.root);
        result.machine->path = path;
    } catch (const MachineFileError& error) {
        // The machine may already have been assigned when the exception came, so it is reset to
        // keep a failed result from holding one.
        result.machine.reset();
        result.error = PrintableLine(path + ":" + std::to_string(error.line()) + ": " + error.what());
    } catch (const std::bad_alloc&) {
        result.machine.reset();
        result.error = PrintableLine(path + ": out of memory while reading the machine");
    }
    return result;
}

LoadResult LoadMachineFile(const std::string& path) {
    std::string text;
    std::string error;
    const std::optional<MachineFile> file = MachineFile::Open(path, error);
    // Open fills error when it fails and Read fills it otherwise, so either failure gets the same
    // prefix.
    if (!file || !file->Read(text, error)) {
        LoadResult result;
        result.error = PrintableLine(path + ": cannot read the machine file: " + error);
        return result;
    }
    // text lives until this call returns, so the parsed result's view into it stays valid while
    // the machine is read.
    return LoadMachineText(path, text);
}

}  // namespace sim
