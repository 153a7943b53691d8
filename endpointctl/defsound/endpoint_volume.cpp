// Level and mute through IAudioEndpointVolume: the enumerator finds the
// endpoint by its ID, the device activates the interface.
#include "core_audio/endpoint_volume.h"
#include "core_audio/identifiers.h"
#include "defsound/checkpoints.h"
#include "defsound/com_checks.h"
#include "defsound/com_create.h"
#include "defsound/com_ptr.h"
#include "defsound/errors.h"
#include "defsound/volume.h"
#include "defsound/volume_change.h"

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

void SetLevel(CoreAudio::IAudioEndpointVolume& volume, float level) {
    ThrowIfFailed(volume.SetMasterVolumeLevelScalar(level, nullptr), L"IAudioEndpointVolume::SetMasterVolumeLevelScalar",
                  TraceCode::VolumeSetLevel);
}

void SetMute(CoreAudio::IAudioEndpointVolume& volume, bool muted) {
    ThrowIfFailed(volume.SetMute(muted ? 1 : 0, nullptr), L"IAudioEndpointVolume::SetMute", TraceCode::VolumeSetMute);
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

    ApplyTarget(
        TargetOf(before, change), [&](float level) { SetLevel(*volume.Get(), level); },
        [&](bool muted) { SetMute(*volume.Get(), muted); });
    return Read(*volume.Get());
}

}  // namespace DefSound
