// The options of `sessions` that choose the sessions an action applies to,
// and the choice they make. Every option given must match; a session that
// matches them all is chosen, however many there are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "defsound/audio_session.h"

namespace CLI {
class App;
}

struct SessionSelector {
    std::string process;  // executable name, letter case ignored, ".exe" optional
    std::uint32_t processId = 0;
    std::string name;  // a part of the display name, letter case ignored
    std::string id;    // one session

    // Adds the "Selector" group to `subcommand`.
    void AddOptions(CLI::App& subcommand);
    bool Given() const { return given_; }
    bool Matches(const DefSound::CSession& session) const;

private:
    bool given_ = false;
    bool processGiven_ = false;
    bool processIdGiven_ = false;
    bool nameGiven_ = false;
    bool idGiven_ = false;
};

// `text` in lower case, for comparing without letter case.
std::wstring FoldCase(std::wstring text);
