#include "fault_table.h"

#include <array>
#include <csignal>

namespace sim {

namespace {

constexpr unsigned kDeviceFilters = kFilterIndex | kFilterId | kFilterFlow;

// A session's calls: "index" is its position among its endpoint's sessions,
// "id" and "flow" its endpoint's.
constexpr unsigned kSessionFilters = kDeviceFilters | kFilterSession;

constexpr std::array<CallTraits, 40> kCalls = {{
    {"CoCreateInstance(MMDeviceEnumerator)", 0, false, true},
    {"CoCreateInstance(CPolicyConfigVista)", 0, false, true},
    {"CoCreateInstance(CPolicyConfig)", 0, false, true},
    // The runnable check after any creation; "class" narrows it to one class.
    {"OleRun", kFilterClass, false, false},
    {"IMMDeviceEnumerator::EnumAudioEndpoints", kFilterFlow, true, true},
    {"IMMDeviceCollection::Count", kFilterFlow, true, false},
    {"IMMDeviceCollection::Item", kDeviceFilters, false, true},
    // Only the query for IMMEndpoint; other interface queries are never faulted.
    {"IMMDevice::QueryInterface", kDeviceFilters, false, true},
    {"IMMEndpoint::GetDataFlow", kDeviceFilters, false, false},
    {"IMMDevice::GetState", kDeviceFilters, false, false},
    {"IMMDevice::GetId", kDeviceFilters, false, true},
    {"IMMDevice::OpenPropertyStore", kDeviceFilters, false, true},
    // "null" gives a VT_LPWSTR value whose text pointer is null.
    {"IPropertyStore::GetValue", kDeviceFilters | kFilterKey, false, true},
    // "id" is the ID of the endpoint that would have been returned.
    {"IMMDeviceEnumerator::GetDefaultAudioEndpoint", kFilterFlow | kFilterRole | kFilterId, false, true},
    // "flow" is the flow of the named endpoint, when there is one.
    {"IPolicyConfigVista::SetDefaultEndpoint", kFilterId | kFilterRole | kFilterFlow, false, false},
    {"IPolicyConfig::SetEndpointVisibility", kFilterId | kFilterFlow, false, false},
    // "flow" is the flow of the named endpoint, when there is one.
    {"IMMDeviceEnumerator::GetDevice", kFilterId | kFilterFlow, false, true},
    {"IMMDevice::Activate", kDeviceFilters, false, true},
    {"IAudioEndpointVolume::GetMasterVolumeLevelScalar", kDeviceFilters, false, false},
    {"IAudioEndpointVolume::SetMasterVolumeLevelScalar", kDeviceFilters, false, false},
    {"IAudioEndpointVolume::GetMute", kDeviceFilters, false, false},
    {"IAudioEndpointVolume::SetMute", kDeviceFilters, false, false},
    {"IAudioEndpointVolume::RegisterControlChangeNotify", kDeviceFilters, false, false},
    {"IMMDeviceEnumerator::RegisterEndpointNotificationCallback", 0, false, false},
    {"IAudioSessionManager2::GetSessionEnumerator", kDeviceFilters, false, true},
    {"IAudioSessionManager2::RegisterSessionNotification", kDeviceFilters, false, false},
    {"IAudioSessionEnumerator::GetCount", kDeviceFilters, false, false},
    {"IAudioSessionEnumerator::GetSession", kSessionFilters, false, true},
    // The queries for IAudioSessionControl2, ISimpleAudioVolume and the mover.
    {"IAudioSessionControl::QueryInterface", kSessionFilters, false, true},
    {"IAudioSessionControl::GetState", kSessionFilters, false, false},
    {"IAudioSessionControl::GetDisplayName", kSessionFilters, false, true},
    {"IAudioSessionControl::GetIconPath", kSessionFilters, false, true},
    {"IAudioSessionControl::RegisterAudioSessionNotification", kSessionFilters, false, false},
    {"IAudioSessionControl2::GetSessionInstanceIdentifier", kSessionFilters, false, true},
    {"IAudioSessionControl2::GetProcessId", kSessionFilters, false, false},
    {"ISimpleAudioVolume::GetMasterVolume", kSessionFilters, false, false},
    {"ISimpleAudioVolume::SetMasterVolume", kSessionFilters, false, false},
    {"ISimpleAudioVolume::GetMute", kSessionFilters, false, false},
    {"ISimpleAudioVolume::SetMute", kSessionFilters, false, false},
    // "id" and "flow" are the target endpoint's.
    {"IAudioSessionMover::MoveSessionHere", kFilterId | kFilterFlow | kFilterSession, false, false},
}};

template <class T, class U>
bool Matches(const std::optional<T>& filter, const std::optional<U>& actual) {
    return !filter || (actual && *filter == *actual);
}

bool Matches(const Fault& fault, const CallSite& site) {
    if (fault.call != site.call) return false;
    if (!Matches(fault.index, site.index) || !Matches(fault.flow, site.flow) ||
        !Matches(fault.role, site.role))
        return false;
    if (fault.id && (site.id == nullptr || *fault.id != *site.id)) return false;
    if (fault.key && (site.key.empty() || *fault.key != site.key)) return false;
    if (fault.className && *fault.className != site.className) return false;
    if (fault.session && (site.sessionId == nullptr || *fault.session != *site.sessionId)) return false;
    return true;
}

}  // namespace

const CallTraits* FindCall(std::string_view name) {
    for (const auto& traits : kCalls)
        if (traits.name == name) return &traits;
    return nullptr;
}

const Fault* FaultTable::Find(const CallSite& site) const {
    for (const auto& fault : faults_) {
        if (!Matches(fault, site)) continue;
        if (fault.killsProcess) std::raise(SIGKILL);
        return &fault;
    }
    return nullptr;
}

HRESULT FaultTable::RunResult(std::string_view className) const {
    CallSite site;
    site.call = "OleRun";
    site.className = className;
    const Fault* fault = Find(site);
    return fault != nullptr ? fault->hr : S_OK;
}

}  // namespace sim
