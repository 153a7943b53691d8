#include "output/session_record.h"

#include "output/volume_record.h"

namespace {

// Field numbers of the session record, in column order.
enum SessionField : int {
    kIndex = 16,
    kId,
    kProcessId,
    kProcess,
    kName,
    kEndpointId,
    kFlow,
    kState,
    kVolume,
    kMuted,
};

}  // namespace

void WriteSessionRecord(const DefSound::CSession& session, std::uint64_t index,
                        const std::vector<SessionFieldGroup>& fields, OutputFormatter& formatter) {
    std::int32_t mask = 0;
    for (const SessionFieldGroup group : fields) mask |= group;
    if (mask == 0) mask = SessionFieldAll;

    formatter.BeginDevice();
    if (mask & SessionFieldIndex) formatter.WriteUnsigned(kIndex, index);
    if (mask & SessionFieldID) formatter.WriteWideString(kId, session.id);
    if (mask & SessionFieldProcessId) formatter.WriteNumber(kProcessId, UnsignedDecimalText(session.processId));
    if (mask & SessionFieldProcess) formatter.WriteWideString(kProcess, session.process);
    if (mask & SessionFieldName) formatter.WriteWideString(kName, session.name);
    if (mask & SessionFieldEndpointID) formatter.WriteWideString(kEndpointId, session.endpointId);
    if (mask & SessionFieldFlow) formatter.WriteFlow(kFlow, session.flow);
    if (mask & SessionFieldState) {
        const wchar_t* state = DefSound::SessionStateName(session.state);
        formatter.WriteWideString(kState, state != nullptr ? state : L"");
    }
    if (mask & SessionFieldVolume) formatter.WriteNumber(kVolume, PercentText(session.volume.level));
    if (mask & SessionFieldMuted) formatter.WriteBool(kMuted, session.volume.muted);
    formatter.EndDevice();
}
