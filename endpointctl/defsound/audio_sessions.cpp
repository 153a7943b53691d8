// Sessions through Core Audio: each active endpoint activates its
// IAudioSessionManager2, whose enumerator hands out the sessions; each
// session answers as IAudioSessionControl2 and ISimpleAudioVolume.
#include <algorithm>
#include <functional>
#include <set>

#include "core_audio/audio_session.h"
#include "core_audio/identifiers.h"
#include "defsound/audio_session.h"
#include "defsound/checkpoints.h"
#include "defsound/com_checks.h"
#include "defsound/com_create.h"
#include "defsound/com_ptr.h"
#include "defsound/com_values.h"
#include "defsound/session_visit.h"
#include "defsound/volume_change.h"

namespace DefSound {

namespace {

// E_NOTFOUND: how Windows answers for an endpoint it does not have.
constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80070490u);



// A text a call hands back. A session without an identifier cannot be told
// apart from others, so a null one is a failure; a null name reads as empty.
enum class NullText { Fails, IsEmpty };

// `read` receives the address from CoTaskString::Put, and the CoTaskString frees whatever text the
// call hands back on every path out, the throw from ThrowIfFailed included.
template <class Read>
std::wstring Text(const wchar_t* call, std::int32_t traceCode, NullText null, const Read& read) {
    CoTaskString text;
    HRESULT hr = read(text.Put());
    // Only a successful call can be turned into a failure here. A failed HRESULT throws whichever
    // NullText is given.
    if (SUCCEEDED(hr) && text.Get() == nullptr && null == NullText::Fails) hr = E_POINTER;
    ThrowIfFailed(hr, call, traceCode);
    // Reached with a null text only under NullText::IsEmpty, which then yields an empty string.
    return text.Get() != nullptr ? std::wstring(text.Get()) : std::wstring();
}

// Both reads report under the same trace code. A nonzero BOOL from GetMute counts as muted.
CVolume ReadVolume(CoreAudio::ISimpleAudioVolume& volume) {
    CVolume state;
    ThrowIfFailed(volume.GetMasterVolume(&state.level), L"ISimpleAudioVolume::GetMasterVolume", TraceCode::SessionsGetVolume);
    BOOL muted = 0;
    ThrowIfFailed(volume.GetMute(&muted), L"ISimpleAudioVolume::GetMute", TraceCode::SessionsGetVolume);
    state.muted = muted != 0;
    return state;
}

// Expects the handle's control and volume interfaces to be set and non-null, as
// VisitDeviceSessions makes sure through Checked before calling it.
void ReadSession(SessionHandle& session) {
    CoreAudio::IAudioSessionControl2& control = *session.control.Get();
    CSession& record = session.record;
    record.id = Text(L"IAudioSessionControl2::GetSessionInstanceIdentifier", TraceCode::SessionsReadSession, NullText::Fails,
                     [&](LPWSTR* text) { return control.GetSessionInstanceIdentifier(text); });
    DWORD processId = 0;
    ThrowIfFailed(control.GetProcessId(&processId), L"IAudioSessionControl2::GetProcessId", TraceCode::SessionsReadSession);
    record.processId = processId;
    // An empty name here does not stop the listing: a session whose process cannot be asked is
    // still read and kept.
    record.process = ProcessImageName(processId);
    record.name = Text(L"IAudioSessionControl::GetDisplayName", TraceCode::SessionsReadSession, NullText::IsEmpty,
                       [&](LPWSTR* text) { return control.GetDisplayName(text); });
    CoreAudio::AudioSessionState state = CoreAudio::AudioSessionStateInactive;
    ThrowIfFailed(control.GetState(&state), L"IAudioSessionControl::GetState", TraceCode::SessionsReadSession);
    // The cast carries the number over unchanged, so Inactive, Active and Expired keep 0, 1 and 2.
    record.state = static_cast<SessionState>(state);
    record.volume = ReadVolume(*session.volume.Get());
}

// Calls `visitManager` (when given) with the session manager of `device`,
// an endpoint with ID `id`, then `visit` for each of its sessions.
void VisitDeviceSessions(IMMDevice& device, const std::wstring& id, Flow flow, const SessionVisitor& visit,
                         const ManagerVisitor& visitManager = {}) {
    // The manager is activated afresh for each endpoint visited and released when this call
    // returns.
    ComPtr<CoreAudio::IAudioSessionManager2> manager;
    ThrowIfFailed(Checked(device.Activate(CoreAudio::kIidAudioSessionManager2, CLSCTX_ALL, nullptr, manager.PutVoid()),
                          manager),
                  L"IMMDevice::Activate", TraceCode::SessionsActivate);
    // visitManager sees the manager before any session is read, and is called even when the
    // enumerator below lists nothing.
    if (visitManager) visitManager(manager, id);
    ComPtr<CoreAudio::IAudioSessionEnumerator> sessions;
    const HRESULT listed = manager->GetSessionEnumerator(sessions.Put());
    // Wine's session manager lists nothing (E_NOTIMPL); there a process
    // would only see its own sessions, and this one has none.
    if (listed == E_NOTIMPL) return;
    ThrowIfFailed(Checked(listed, sessions), L"IAudioSessionManager2::GetSessionEnumerator",
                  TraceCode::SessionsGetSessionEnumerator);
    // With a count of zero the loop body never runs and `visit` is not called.
    int count = 0;
    ThrowIfFailed(sessions->GetCount(&count), L"IAudioSessionEnumerator::GetCount", TraceCode::SessionsGetCount);
    for (int i = 0; i < count; ++i) {
        ComPtr<CoreAudio::IAudioSessionControl> control;
        ThrowIfFailed(Checked(sessions->GetSession(i, control.Put()), control), L"IAudioSessionEnumerator::GetSession",
                      TraceCode::SessionsGetSession);
        // Each handle holds its own references to IAudioSessionControl2 and ISimpleAudioVolume.
        // The plain `control` is released at the end of the iteration, while the handle keeps the
        // session reachable.
        SessionHandle session;
        ThrowIfFailed(Checked(control->QueryInterface(CoreAudio::kIidAudioSessionControl2, session.control.PutVoid()),
                              session.control),
                      L"IAudioSessionControl::QueryInterface", TraceCode::SessionsQueryInterface);
        ThrowIfFailed(Checked(control->QueryInterface(CoreAudio::kIidSimpleAudioVolume, session.volume.PutVoid()),
                              session.volume),
                      L"IAudioSessionControl::QueryInterface", TraceCode::SessionsQueryInterface);
        // Endpoint and flow are set before `visit`, so a visitor that moves the record out takes
        // them along.
        session.record.endpointId = id;
        session.record.flow = flow;
        ReadSession(session);
        // `visit` may move from `session` (ListSessions moves the record, ApplyToSessions the
        // whole handle), so nothing reads it afterwards.
        visit(session);
    }
}

}  // namespace

// Each public operation builds its own enumerator here after joining the thread to a
// single-threaded apartment. A failed creation becomes a CError with its own trace code.
ComPtr<IMMDeviceEnumerator> NewSessionsEnumerator() {
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ComPtr<IMMDeviceEnumerator> enumerator;
    const HRESULT hr =
        CreateComObject(CoreAudio::kClsidMMDeviceEnumerator, CoreAudio::kIidMMDeviceEnumerator, enumerator);
    if (FAILED(hr)) throw CError(L"Create instance of MMDeviceEnumerator failed", hr, TraceCode::SessionsCreateEnumerator);
    return enumerator;
}

namespace {

// Failures in reading the flow report under the endpoint-ID trace code. The static_cast maps
// EDataFlow onto Flow by number.
Flow FlowOf(IMMDevice& device) {
    ComPtr<IMMEndpoint> endpoint;
    ThrowIfFailed(Checked(device.QueryInterface(CoreAudio::kIidMMEndpoint, endpoint.PutVoid()), endpoint),
                  L"IMMDevice::QueryInterface", TraceCode::SessionsEndpointId);
    EDataFlow flow = eRender;
    ThrowIfFailed(endpoint->GetDataFlow(&flow), L"IMMEndpoint::GetDataFlow", TraceCode::SessionsEndpointId);
    return static_cast<Flow>(flow);
}

// Calls `visit` for each session of the endpoint `id`. An endpoint that is
// not there (any more) has none.
void VisitEndpointSessions(IMMDeviceEnumerator& enumerator, const std::wstring& id, const SessionVisitor& visit) {
    ComPtr<IMMDevice> device;
    const HRESULT hr = enumerator.GetDevice(id.c_str(), device.Put());
    // E_NOTFOUND ends the visit without calling `visit`, so an endpoint removed between listing
    // and applying simply has no sessions. Any other failure throws.
    if (hr == kNotFound) return;
    ThrowIfFailed(Checked(hr, device), L"IMMDeviceEnumerator::GetDevice", TraceCode::SessionsGetDevice);
    // The caller gives only an ID, so the flow is read from the device itself. No manager visitor
    // is passed on this path.
    VisitDeviceSessions(*device.Get(), id, FlowOf(*device.Get()), visit);
}

}  // namespace

// Visits only endpoints in DEVICE_STATE_ACTIVE, in the order the collection gives them. `flow` is
// passed to Core Audio converted to EDataFlow by number.
void VisitActiveSessions(IMMDeviceEnumerator& enumerator, Flow flow, const SessionVisitor& visit,
                         const ManagerVisitor& visitManager) {
    ComPtr<IMMDeviceCollection> devices;
    ThrowIfFailed(Checked(enumerator.EnumAudioEndpoints(static_cast<EDataFlow>(flow), DEVICE_STATE_ACTIVE, devices.Put()),
                          devices),
                  L"IMMDeviceEnumerator::EnumAudioEndpoints", TraceCode::SessionsEnumEndpoints);
    UINT count = 0;
    ThrowIfFailed(devices->GetCount(&count), L"IMMDeviceCollection::GetCount", TraceCode::SessionsEndpointCount);
    for (UINT i = 0; i < count; ++i) {
        ComPtr<IMMDevice> device;
        ThrowIfFailed(Checked(devices->Item(i, device.Put()), device), L"IMMDeviceCollection::Item", TraceCode::SessionsEndpointItem);
        CoTaskString id;
        ThrowIfFailed(device->GetId(id.Put()), L"IMMDevice::GetId", TraceCode::SessionsEndpointId);
        // A successful GetId that leaves the ID null is reported as an E_POINTER failure of GetId.
        if (id.Get() == nullptr) ThrowIfFailed(E_POINTER, L"IMMDevice::GetId", TraceCode::SessionsEndpointId);
        // The ID is copied into a std::wstring for the visit. The CoTaskString frees the original
        // at the end of the iteration.
        VisitDeviceSessions(*device.Get(), id.Get(), FlowOf(*device.Get()), visit, visitManager);
    }
}

namespace {

// The mover of the endpoint `target`, asked of its session manager: throws
// CMoveNotOffered where the system has none (Windows).
ComPtr<CoreAudio::IAudioSessionMover> MoverOf(IMMDeviceEnumerator& enumerator, const std::wstring& target) {
    // Unlike VisitEndpointSessions, a target that GetDevice cannot find is a CError here rather
    // than an empty result.
    ComPtr<IMMDevice> device;
    ThrowIfFailed(Checked(enumerator.GetDevice(target.c_str(), device.Put()), device), L"IMMDeviceEnumerator::GetDevice",
                  TraceCode::SessionsGetDevice);
    ComPtr<CoreAudio::IAudioSessionManager2> manager;
    ThrowIfFailed(Checked(device->Activate(CoreAudio::kIidAudioSessionManager2, CLSCTX_ALL, nullptr, manager.PutVoid()),
                          manager),
                  L"IMMDevice::Activate", TraceCode::SessionsActivate);
    ComPtr<CoreAudio::IAudioSessionMover> mover;
    const HRESULT hr = manager->QueryInterface(CoreAudio::kIidAudioSessionMover, mover.PutVoid());
    // Only E_NOINTERFACE means the system offers no mover; it carries the HRESULT as its code and
    // trace code 0. Every other failure is a plain CError with the QueryInterface trace code.
    if (hr == E_NOINTERFACE)
        throw CMoveNotOffered(L"Moving a session is not offered", static_cast<std::int32_t>(hr), 0);
    ThrowIfFailed(Checked(hr, mover), L"IAudioSessionManager2::QueryInterface", TraceCode::SessionsQueryInterface);
    return mover;
}

}  // namespace

// The mover is dropped at once; only whether MoverOf throws matters, so a caller can refuse a move
// before anything is listed or changed.
void CheckMoveOffered(const std::wstring& target) {
    ComPtr<IMMDeviceEnumerator> enumerator = NewSessionsEnumerator();
    MoverOf(*enumerator.Get(), target);
}

// Linear search over the name table. A value outside it, such as static_cast<SessionState>(7),
// yields nullptr.
const wchar_t* SessionStateName(SessionState state) {
    for (const auto& entry : kSessionStateNames) {
        if (entry.value == state) return entry.name;
    }
    return nullptr;
}

// With an empty endpointId every active endpoint of `flow` is visited. Otherwise only that
// endpoint is visited; its flow comes from the device, `flow` goes unused, and an endpoint that is
// not there gives an empty vector.
std::vector<CSession> ListSessions(Flow flow, const std::wstring& endpointId) {
    ComPtr<IMMDeviceEnumerator> enumerator = NewSessionsEnumerator();
    std::vector<CSession> sessions;
    // Only the record is moved out; the session's interfaces are released when
    // VisitDeviceSessions' handle goes out of scope.
    const SessionVisitor keep = [&](SessionHandle& session) { sessions.push_back(std::move(session.record)); };
    if (endpointId.empty())
        VisitActiveSessions(*enumerator.Get(), flow, keep, {});
    else
        VisitEndpointSessions(*enumerator.Get(), endpointId, keep);
    return sessions;
}

void ApplyToSessions(const std::vector<CSession>& sessions, const CSessionAction& action) {
    // Each endpoint that holds a chosen session is listed again, and the
    // sessions found there by their identifiers are held, so that nothing
    // changes before every one of them is known to take the action.
    std::vector<std::wstring> endpoints;
    // `endpoints` keeps first-seen order without repeats, and `wanted` collapses duplicate IDs.
    // Sessions on endpoints A, B, A list A then B, each once.
    std::set<std::wstring> wanted;
    for (const CSession& session : sessions) {
        if (std::find(endpoints.begin(), endpoints.end(), session.endpointId) == endpoints.end())
            endpoints.push_back(session.endpointId);
        wanted.insert(session.id);
    }
    ComPtr<IMMDeviceEnumerator> enumerator = NewSessionsEnumerator();
    ComPtr<CoreAudio::IAudioSessionMover> mover;
    // The mover is asked for once, before any session is touched, so CMoveNotOffered or a bad
    // target throws while nothing has changed yet.
    if (action.moveTo) mover = MoverOf(*enumerator.Get(), *action.moveTo);
    std::vector<SessionHandle> found;
    for (const std::wstring& endpoint : endpoints) {
        VisitEndpointSessions(*enumerator.Get(), endpoint, [&](SessionHandle& session) {
            // Matching is by identifier, because the enumeration may have changed since the
            // listing. A chosen session that has ended is not found, and a new one not in `wanted`
            // is ignored. Each handle found is re-read, so its record.volume is current.
            if (wanted.count(session.record.id) > 0) found.push_back(std::move(session));
        });
    }

    // A session that ends meanwhile answers E_NOTFOUND: it is left out.
    struct SessionGone {};
    // E_NOTFOUND becomes SessionGone, caught per session so the loop goes on. Any other failure
    // throws CError out of the loop, and sessions handled before it stay changed.
    const auto call = [](HRESULT hr, const wchar_t* name, std::int32_t traceCode) {
        if (hr == kNotFound) throw SessionGone{};
        ThrowIfFailed(hr, name, traceCode);
    };
    for (std::size_t i = 0; i < found.size(); ++i) {
        CoreAudio::ISimpleAudioVolume& volume = *found[i].volume.Get();
        try {
            // The target comes from the level and mute just re-read and the requested change;
            // ApplyTarget is handed one setter for the level and one for the mute.
            ApplyTarget(
                TargetOf(found[i].record.volume, action.volume),
                [&](float level) {
                    call(volume.SetMasterVolume(level, nullptr), L"ISimpleAudioVolume::SetMasterVolume",
                         TraceCode::SessionsSetVolume);
                },
                [&](bool muted) {
                    call(volume.SetMute(muted ? 1 : 0, nullptr), L"ISimpleAudioVolume::SetMute",
                         TraceCode::SessionsSetMute);
                });
            // The move follows the volume change of the same session. A session that vanished
            // during the volume change skips its move as well.
            if (mover)
                call(mover->MoveSessionHere(found[i].record.id.c_str()), L"IAudioSessionMover::MoveSessionHere",
                     TraceCode::SessionsMove);
        } catch (const SessionGone&) {
        }
    }
}

}  // namespace DefSound
