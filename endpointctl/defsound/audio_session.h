// Application audio sessions: the streams that processes play on, or record
// from, the active endpoints, read and changed through the session
// interfaces of each endpoint. The interfaces live for one operation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "defsound/endpoint_kinds.h"
#include "defsound/errors.h"
#include "defsound/volume.h"

namespace DefSound {

// AudioSessionState values.
enum class SessionState : std::int32_t { Inactive = 0, Active = 1, Expired = 2 };
inline constexpr EnumName<SessionState> kSessionStateNames[] = {
    {L"Inactive", SessionState::Inactive}, {L"Active", SessionState::Active}, {L"Expired", SessionState::Expired}};
// "Inactive", "Active", "Expired"; nullptr for a value outside the enumeration.
const wchar_t* SessionStateName(SessionState state);

struct CSession {
    std::wstring id;  // the session's instance identifier
    std::uint32_t processId = 0;
    std::wstring process;  // the executable's file name; empty when it cannot be read
    std::wstring name;     // display name
    std::wstring endpointId;
    Flow flow = Flow::Render;
    SessionState state = SessionState::Active;
    CVolume volume;
};

// The sessions of the active endpoints of `flow` (Render, Capture or All),
// or of the endpoint `endpointId` alone when it is not empty, in endpoint
// order. Throws CError when a call fails.
std::vector<CSession> ListSessions(Flow flow, const std::wstring& endpointId);

struct CSessionAction {
    CVolumeChange volume;
    std::optional<std::wstring> moveTo;  // an active endpoint of the sessions' flow
};

// Where the system has no way to move a session (Windows documents none).
struct CMoveNotOffered : CError {
    using CError::CError;
};

// Throws CMoveNotOffered when the system cannot move sessions to the
// endpoint `target` (Windows documents no way), and CError when a call fails.
void CheckMoveOffered(const std::wstring& target);

// Applies `action` to each of `sessions` that is still there; one that has
// gone since it was listed is left out. Throws CMoveNotOffered, before
// anything is changed, when a move is asked of a system that cannot move
// sessions, and CError when a call fails.
void ApplyToSessions(const std::vector<CSession>& sessions, const CSessionAction& action);

// The file name of the executable of process `processId`; empty when the
// process cannot be asked.
std::wstring ProcessImageName(std::uint32_t processId);

}  // namespace DefSound
