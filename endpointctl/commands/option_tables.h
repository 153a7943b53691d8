// Tables between the words of the command line and the numbers of the
// endpoint layer's and formatters' enumerations. CLI11 lists them in help
// and errors as they are, so they stay plain numbers. They live for the
// whole run and are handed to CLI11's transforms by address, which then keep
// a pointer rather than copies of the table.
#pragma once

#include <cstdint>
#include <map>
#include <string>

extern const std::map<std::string, std::int32_t> RoleValues;
extern const std::map<std::string, std::int32_t> FlowFilterValues;
extern const std::map<std::string, std::int32_t> FlowValues;
extern const std::map<std::string, std::int32_t> StateValues;
extern const std::map<std::string, std::int32_t> FormatValues;
extern const std::map<std::string, std::int32_t> FieldValues;
extern const std::map<std::string, std::int32_t> VolumeFieldValues;
extern const std::map<std::string, std::int32_t> SessionFieldValues;

// The kinds of line `watch` prints, as bits, for --events.
enum WatchEventKind : std::int32_t {
    WatchDefaultChanged = 1,
    WatchAdded = 2,
    WatchRemoved = 4,
    WatchStateChanged = 8,
    WatchVolumeChanged = 16,
    WatchDefault = 32,  // watch --default only
    // watch --sessions only
    WatchSessionAdded = 64,
    WatchSessionRemoved = 128,
    WatchSessionVolumeChanged = 256,
    WatchSessionMoved = 512,
};
extern const std::map<std::string, std::int32_t> WatchEventValues;
