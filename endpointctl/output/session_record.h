// The record `sessions` writes for an audio session, through any of the
// formatters: Index, ID, ProcessId, Process, Name, EndpointID, Flow, State,
// Volume and Muted.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "defsound/audio_session.h"
#include "output/output_formatter.h"

// Writes the fields that `fields` select (bits of SessionRecordFieldValues;
// none given means all), always in the order above.
void WriteSessionRecord(const DefSound::CSession& session, std::uint64_t index, const std::vector<std::int32_t>& fields,
                        OutputFormatter& formatter);

// The values of sessions' --fields, with the bit each selects.
std::map<std::string, std::int32_t> SessionRecordFieldValues();
