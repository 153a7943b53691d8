// The record `sessions` writes for an audio session, through any of the
// formatters: Index, ID, ProcessId, Process, Name, EndpointID, Flow, State,
// Volume and Muted.
#pragma once

#include <cstdint>
#include <vector>

#include "defsound/audio_session.h"
#include "output/output_formatter.h"
#include "output/output_options.h"

// Writes the fields that `fields` select (SessionFieldGroup flags; none given
// means all), always in the order above.
void WriteSessionRecord(const DefSound::CSession& session, std::uint64_t index,
                        const std::vector<SessionFieldGroup>& fields, OutputFormatter& formatter);
