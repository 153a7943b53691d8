/*
 * Adds the session selection options and tests sessions against them. Each option's callback
 * records that it was given, apart from its value, so a given empty text still counts; Matches
 * then requires every given option to agree with the session. Process and display names are
 * compared after FoldCase, which lowers letter case one wide character at a time.
 */
#include "commands/session_selector.h"

#include <cwctype>

#include <CLI/CLI.hpp>

#include "commands/option_group.h"

#include "text/text_conversion.h"

namespace {

// A process name compared without letter case and without ".exe", so that
// "Firefox", "firefox.exe" and "FIREFOX.EXE" are one process.
std::wstring ProcessKey(std::wstring name) {
    // Folding first lets ".EXE" be cut as well as ".exe".
    name = FoldCase(std::move(name));
    constexpr std::wstring_view kExe = L".exe";
    // Strictly longer than the suffix, so a name that is just ".exe" stays whole; "firefox.exe"
    // becomes "firefox".
    if (name.size() > kExe.size() && name.compare(name.size() - kExe.size(), kExe.size(), kExe) == 0)
        name.resize(name.size() - kExe.size());
    return name;
}

}  // namespace

std::wstring FoldCase(std::wstring text) {
    // One character at a time, so the length never changes.
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(c)));
    return text;
}

void SessionSelector::AddOptions(CLI::App& subcommand) {
    CLI::Option_group* group = AddOptionGroup(subcommand,
        "Selector", "Session selection options. Every option given must match; an action applies to every "
                    "session selected.");
    // each() runs for every value given, setting that option's own flag and the shared given_; a
    // value such as --pid 0 therefore counts as given.
    auto given = [this](bool& flag) {
        return [this, &flag](const std::string&) {
            flag = true;
            given_ = true;
        };
    };
    group->add_option("--process", process, "Select the sessions of a process by its executable name (letter case ignored, .exe optional).")
        ->type_name("NAME")
        ->each(given(processGiven_));
    group->add_option("--pid", processId, "Select the sessions of a process by its ID.")
        ->type_name("N")
        ->each(given(processIdGiven_));
    group->add_option("--name", name, "Select the sessions whose display name contains this text (letter case ignored).")
        ->type_name("TEXT")
        ->each(given(nameGiven_));
    group->add_option("--id", id, "Select one session by its ID.")->type_name("ID")->each(given(idGiven_));
}

// An empty text matches nothing: an empty variable in a script must not
// select every session.
bool SessionSelector::Matches(const DefSound::CSession& session) const {
    if ((idGiven_ && id.empty()) || (processGiven_ && process.empty()) || (nameGiven_ && name.empty())) return false;
    // The ID must equal the session's exactly, letter case included.
    if (idGiven_ && session.id != Utf8ToWide(id)) return false;
    if (processIdGiven_ && session.processId != processId) return false;
    // A session with no process name never matches --process.
    if (processGiven_ && (session.process.empty() || ProcessKey(session.process) != ProcessKey(Utf8ToWide(process))))
        return false;
    // Substring after folding both sides: --name "chat" selects "Team Chat".
    if (nameGiven_ && FoldCase(session.name).find(FoldCase(Utf8ToWide(name))) == std::wstring::npos) return false;
    // With no option given every test is skipped, so every session matches.
    return true;
}
