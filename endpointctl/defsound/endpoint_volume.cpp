// Level and mute through IAudioEndpointVolume: the enumerator finds the
// endpoint by its ID, the device activates the interface.
#include <algorithm>

#include "core_audio/endpoint_volume.h"
#include "core_audio/endpoint_volume_change.h"
#include "core_audio/identifiers.h"
#include "defsound/checkpoints.h"
#include "defsound/com_checks.h"
#include "defsound/com_create.h"
#include "defsound/com_ptr.h"
#include "defsound/errors.h"
#include "defsound/volume.h"

namespace DefSound {

namespace {

CVolume Read(CoreAudio::IAudioEndpointVolume& volume) {
    CVolume state;
    ThrowIfFailed(volume.GetMasterVolumeLevelScalar(&state.level),
                  L"IAudioEndpointVolume::GetMasterVolumeLevelScalar", TraceCode::VolumeGetLevel);
    BOOL muted = 0;
    ThrowIfFailed(volume.GetMute(&muted), L"IAudioEndpointVolume::GetMute", TraceCode::VolumeGetMute);
    state.muted = muted != 0;
    return state;
}

// The level after a relative change: within 0 and 1.0, except that a level
// already above 1.0 (a boost, which only some systems allow) is never raised
// further by the change, and is lowered from where it is.
float ChangedLevel(float before, float delta) {
    return std::clamp(before + delta, 0.0f, std::max(before, 1.0f));
}

void SetLevel(CoreAudio::IAudioEndpointVolume& volume, float level) {
    ThrowIfFailed(volume.SetMasterVolumeLevelScalar(level, nullptr), L"IAudioEndpointVolume::SetMasterVolumeLevelScalar",
                  TraceCode::VolumeSetLevel);
}

void SetMute(CoreAudio::IAudioEndpointVolume& volume, bool muted) {
    ThrowIfFailed(volume.SetMute(muted ? 1 : 0, nullptr), L"IAudioEndpointVolume::SetMute", TraceCode::VolumeSetMute);
}

// False when the relative change is not offered (E_NOTIMPL); a failure
// throws as the setting call's own would.
bool TriedRelatively(HRESULT hr, const wchar_t* call, std::int32_t traceCode) {
    if (hr == E_NOTIMPL) return false;
    ThrowIfFailed(hr, call, traceCode);
    return true;
}

}  // namespace

CVolume ApplyVolume(const CDevice& device, const CVolumeChange& change) {
    if (device.state != StateActive) throw CNotActiveError(L"Device is not in active state", device.state);

    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    ComPtr<IMMDeviceEnumerator> enumerator;
    HRESULT hr = CreateComObject(CoreAudio::kClsidMMDeviceEnumerator, CoreAudio::kIidMMDeviceEnumerator, enumerator);
    if (FAILED(hr))
        throw CError(L"Create instance of MMDeviceEnumerator failed", hr, TraceCode::VolumeCreateEnumerator);

    ComPtr<IMMDevice> endpoint;
    ThrowIfFailed(Checked(enumerator->GetDevice(device.id.c_str(), endpoint.Put()), endpoint),
                  L"IMMDeviceEnumerator::GetDevice", TraceCode::VolumeGetDevice);
    ComPtr<CoreAudio::IAudioEndpointVolume> volume;
    ThrowIfFailed(Checked(endpoint->Activate(CoreAudio::kIidAudioEndpointVolume, CLSCTX_ALL, nullptr, volume.PutVoid()), volume),
                  L"IMMDevice::Activate", TraceCode::VolumeActivate);

    const CVolume before = Read(*volume.Get());
    if (change.Empty()) return before;

    // Where the endpoint offers relative changes, a change and a toggle are
    // worked out where the values are kept, so that other runs' changes made
    // meanwhile are not undone; elsewhere from the values read above.
    ComPtr<CoreAudio::IEndpointVolumeChange> relative;
    if (change.delta || change.toggleMute)
        (void)volume->QueryInterface(CoreAudio::kIidEndpointVolumeChange, relative.PutVoid());

    std::optional<bool> muted = change.muted;
    if (change.toggleMute) muted = !before.muted;  // as far as this run can tell
    const auto applyMute = [&](bool value) {
        if (change.toggleMute && relative && TriedRelatively(relative->ToggleMute(), L"IAudioEndpointVolume::SetMute",
                                                             TraceCode::VolumeSetMute))
            return;
        SetMute(*volume.Get(), value);
    };
    // Nobody may hear the new level unmuted before the mute lands, nor the
    // old one once unmuted: mute first, unmute last.
    if (muted && *muted) applyMute(true);
    if (change.level) SetLevel(*volume.Get(), std::clamp(*change.level, 0.0f, 1.0f));
    if (change.delta && !(relative && TriedRelatively(relative->ChangeMasterVolumeLevelScalar(*change.delta),
                                                      L"IAudioEndpointVolume::SetMasterVolumeLevelScalar",
                                                      TraceCode::VolumeSetLevel)))
        SetLevel(*volume.Get(), ChangedLevel(before.level, *change.delta));
    if (muted && !*muted) applyMute(false);
    return Read(*volume.Get());
}

}  // namespace DefSound
