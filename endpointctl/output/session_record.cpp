/*
 * Writes one audio session as a record through the shared field table. WriteSessionRecord wraps
 * the session and its listing index in a SessionRecord, turns the --fields bits into a mask and
 * lets WriteRecordFields call each selected row's reader between BeginDevice and EndDevice. The
 * same kSessionFields table also yields SessionRecordFieldValues, so the values --fields accepts
 * and the bits the writer tests come from one place.
 */
#include "output/session_record.h"

#include "output/record_fields.h"
#include "output/volume_record.h"

namespace session_fields {
namespace {

// Holds the session by reference, so a record lives only for the one WriteSessionRecord call that
// builds it.
struct SessionRecord {
    const DefSound::CSession& session;
    std::uint64_t index;
};

using Field = RecordField<SessionRecord>;

void Index(const SessionRecord& r, const FieldColumn& c, OutputFormatter& f) { f.WriteUnsigned(c, r.index); }
void Id(const SessionRecord& r, const FieldColumn& c, OutputFormatter& f) { f.WriteWideString(c, r.session.id); }
void ProcessId(const SessionRecord& r, const FieldColumn& c, OutputFormatter& f) {
    // Unlike Index, which goes through WriteUnsigned and comes out quoted in JSON, the process ID
    // goes through WriteNumber, the call that writes Volume bare.
    f.WriteNumber(c, UnsignedDigits(r.session.processId).View());
}
void Process(const SessionRecord& r, const FieldColumn& c, OutputFormatter& f) {
    f.WriteWideString(c, r.session.process);
}
void Name(const SessionRecord& r, const FieldColumn& c, OutputFormatter& f) { f.WriteWideString(c, r.session.name); }
void EndpointId(const SessionRecord& r, const FieldColumn& c, OutputFormatter& f) {
    f.WriteWideString(c, r.session.endpointId);
}
void Flow(const SessionRecord& r, const FieldColumn& c, OutputFormatter& f) { f.WriteFlow(c, r.session.flow); }
void State(const SessionRecord& r, const FieldColumn& c, OutputFormatter& f) {
    // A state with no name gives null here, and the column then gets empty text.
    const wchar_t* name = DefSound::SessionStateName(r.session.state);
    f.WriteWideString(c, name != nullptr ? name : L"");
}
void Level(const SessionRecord& r, const FieldColumn& c, OutputFormatter& f) {
    f.WriteNumber(c, PercentText(r.session.volume.level));
}
void Muted(const SessionRecord& r, const FieldColumn& c, OutputFormatter& f) { f.WriteBool(c, r.session.volume.muted); }

// In the order they are written, which is also their CSV order.
constexpr Field kSessionFields[] = {
    {"Index", 1, {L"Index", 0}, Index},
    {"ID", 2, {L"ID", 1}, Id},
    {"ProcessId", 4, {L"ProcessId", 2}, ProcessId},
    {"Process", 8, {L"Process", 3}, Process},
    {"Name", 16, {L"Name", 4}, Name},
    {"EndpointID", 32, {L"EndpointID", 5}, EndpointId},
    {"Flow", 64, {L"Flow", 6}, Flow},
    {"State", 128, {L"State", 7}, State},
    {"Volume", 256, {L"Volume", 8}, Level},
    {"Muted", 512, {L"Muted", 9}, Muted},
};

}  // namespace
}  // namespace session_fields

using session_fields::kSessionFields;

void WriteSessionRecord(const DefSound::CSession& session, std::uint64_t index, const std::vector<std::int32_t>& fields,
                        OutputFormatter& formatter) {
    formatter.BeginDevice();
    const std::int32_t mask = SelectedFieldsMask(kSessionFields, fields);
    // False hides the Combined rows, but every session row is StateLayout::Any, so nothing is
    // hidden.
    WriteRecordFields(kSessionFields, session_fields::SessionRecord{session, index}, mask, false, formatter);
    formatter.EndDevice();
}

std::map<std::string, std::int32_t> SessionRecordFieldValues() { return FieldOptionValues(kSessionFields); }
