// Parses JSON text and can tell, for any value, the line it stands on, so
// that a machine that is well-formed JSON but a malformed machine can still
// be reported with a line number. Duplicate member names are an error: the
// second one would silently replace the first.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sim {

// A problem in the file at a 1-based line.
class MachineFileError : public std::runtime_error {
public:
    MachineFileError(int line, const std::string& message) : std::runtime_error(message), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

struct JsonWithLines {
    nlohmann::ordered_json root;
    // The text it was parsed from; it must outlive this.
    std::string_view text;

    // The line of the value at a JSON pointer ("" for the root,
    // "/endpoints/0/flow"), or of its nearest existing parent. For an object
    // member it is the line of the member's name. Lines are only wanted for
    // errors, so they are found by parsing the text again, which keeps a
    // large machine from paying for one entry per value.
    int LineOf(std::string_view pointer) const;
};

// Throws MachineFileError for a syntax error or a duplicate member name.
// The result refers to `text`. Text in the common form is read by a parser
// of our own; the rest, and every error, by the JSON library.
JsonWithLines ParseJsonWithLines(std::string_view text);
// The same by the JSON library alone, to hold the two to the same results.
JsonWithLines ParseJsonWithLibrary(std::string_view text);

// "/" + the member name with '~' and '/' escaped as a JSON pointer needs.
std::string PointerToken(std::string_view member);

}  // namespace sim
