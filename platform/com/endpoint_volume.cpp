// IAudioEndpointVolume of one endpoint: the master level and mute, each read
// of the endpoint alone as it is now, and changed through the audio system.
#include <algorithm>
#include <cmath>
#include <memory>

#include "com_object.h"
#include "core_audio/endpoint_volume.h"
#include "core_audio/endpoint_volume_change.h"
#include "core_audio/identifiers.h"
#include "objects.h"
#include "registrations.h"
#include "volume_notifier.h"

namespace platform {

namespace {

class EndpointVolume final : public ComObject<CoreAudio::IAudioEndpointVolume, CoreAudio::IEndpointVolumeChange> {
public:
    explicit EndpointVolume(DeviceRef device)
        : device_(std::move(device)), level_(device_.Get().level), muted_(device_.Get().muted) {
        Expose(CoreAudio::kIidAudioEndpointVolume, static_cast<CoreAudio::IAudioEndpointVolume*>(this));
        Expose(CoreAudio::kIidEndpointVolumeChange, static_cast<CoreAudio::IEndpointVolumeChange*>(this));
    }

    // The relative changes stand in for the setting calls, and fail where those would.
    HRESULT STDMETHODCALLTYPE ChangeMasterVolumeLevelScalar(float delta) override {
        if (!std::isfinite(delta)) return E_INVALIDARG;
        if (const auto fault = device_.Fault("IAudioEndpointVolume::SetMasterVolumeLevelScalar")) return fault->hr;
        const Endpoint& endpoint = device_.Get();
        // The values are read afresh by the next Get, as the system made them.
        return Guarded([&] { return device_.session.system->ChangeEndpointLevel(endpoint.id, endpoint.flow, delta); });
    }

    HRESULT STDMETHODCALLTYPE ToggleMute() override {
        if (const auto fault = device_.Fault("IAudioEndpointVolume::SetMute")) return fault->hr;
        const Endpoint& endpoint = device_.Get();
        return Guarded([&] { return device_.session.system->ToggleEndpointMute(endpoint.id, endpoint.flow); });
    }

    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevelScalar(float* level) override {
        if (level == nullptr) return E_POINTER;
        if (const auto fault = device_.Fault("IAudioEndpointVolume::GetMasterVolumeLevelScalar")) return fault->hr;
        const HRESULT hr = ReadNow();
        if (SUCCEEDED(hr)) *level = level_;
        return hr;
    }

    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevelScalar(float level, const GUID*) override {
        // 0.0 to 1.0, as on Windows; a server that boosts a device above its
        // normal volume reports more, and a level may be lowered within that.
        if (!(level >= 0.0f && level <= std::max(1.0f, level_))) return E_INVALIDARG;
        if (const auto fault = device_.Fault("IAudioEndpointVolume::SetMasterVolumeLevelScalar")) return fault->hr;
        const Endpoint& endpoint = device_.Get();
        const HRESULT hr = device_.session.system->SetEndpointLevel(endpoint.id, endpoint.flow, level);
        if (SUCCEEDED(hr)) level_ = level;
        return hr;
    }

    HRESULT STDMETHODCALLTYPE GetMute(BOOL* muted) override {
        if (muted == nullptr) return E_POINTER;
        if (const auto fault = device_.Fault("IAudioEndpointVolume::GetMute")) return fault->hr;
        const HRESULT hr = ReadNow();
        if (SUCCEEDED(hr)) *muted = muted_ ? 1 : 0;
        return hr;
    }

    HRESULT STDMETHODCALLTYPE SetMute(BOOL muted, const GUID*) override {
        if (const auto fault = device_.Fault("IAudioEndpointVolume::SetMute")) return fault->hr;
        const Endpoint& endpoint = device_.Get();
        const HRESULT hr = device_.session.system->SetEndpointMute(endpoint.id, endpoint.flow, muted != 0);
        if (SUCCEEDED(hr)) muted_ = muted != 0;
        return hr;
    }

    HRESULT STDMETHODCALLTYPE RegisterControlChangeNotify(CoreAudio::IAudioEndpointVolumeCallback* callback) override {
        if (callback == nullptr) return E_POINTER;
        if (const auto fault = device_.Fault("IAudioEndpointVolume::RegisterControlChangeNotify")) return fault->hr;
        return Guarded([&] {
            return notifiers_.Add(device_.session.system, std::make_shared<VolumeNotifier>(device_.Get().id, callback));
        });
    }

    HRESULT STDMETHODCALLTYPE UnregisterControlChangeNotify(CoreAudio::IAudioEndpointVolumeCallback* callback) override {
        if (callback == nullptr) return E_POINTER;
        return notifiers_.Remove(callback);
    }

    // The rest of the interface is not offered by the stand-in.
    HRESULT STDMETHODCALLTYPE GetChannelCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetMasterVolumeLevel(float, const GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetMasterVolumeLevel(float*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevel(UINT, float, const GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetChannelVolumeLevelScalar(UINT, float, const GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevel(UINT, float*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetChannelVolumeLevelScalar(UINT, float*) override { return E_NOTIMPL; }

private:
    // Reads the endpoint as it is now, so that a level the system rounded
    // on a change, or one changed by others, is what the caller gets. An
    // endpoint gone since leaves the values last known; any other failure is
    // the call's.
    HRESULT ReadNow() {
        Endpoint now;
        const HRESULT hr = Guarded([&] { return device_.session.system->ReadEndpoint(device_.Get().id, now); });
        if (hr == kNotFound || (SUCCEEDED(hr) && now.flow != device_.Get().flow)) return S_OK;
        if (FAILED(hr)) return hr;
        level_ = now.level;
        muted_ = now.muted;
        return S_OK;
    }

    DeviceRef device_;
    float level_;
    bool muted_;
    Registrations notifiers_;
};

}  // namespace

CoreAudio::IAudioEndpointVolume* NewEndpointVolume(DeviceRef device) { return new EndpointVolume(std::move(device)); }

}  // namespace platform
