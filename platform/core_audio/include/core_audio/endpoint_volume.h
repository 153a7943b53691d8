// IAudioEndpointVolume, the master level and mute of one endpoint, declared
// here from its published method order, as the policy interfaces are. Only the methods up to the last one we call are declared: the
// rest of the table is never reached.
#pragma once

#include "core_audio/com_api.h"

namespace CoreAudio {

// What a change of level or mute tells: the master level and mute as they
// are now. The channel levels follow in place of the one-element array.
struct AudioVolumeNotificationData {
    GUID eventContext;
    BOOL muted;
    float masterVolume;
    UINT channels;
    float channelVolumes[1];
};

// Told of each change of an endpoint's level or mute, on a thread of the
// audio system's.
struct IAudioEndpointVolumeCallback : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE OnNotify(AudioVolumeNotificationData* notify) = 0;

protected:
    ~IAudioEndpointVolumeCallback() = default;
};

struct IAudioEndpointVolume : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE RegisterControlChangeNotify(IAudioEndpointVolumeCallback* notify) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnregisterControlChangeNotify(IAudioEndpointVolumeCallback* notify) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetChannelCount(UINT* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMasterVolumeLevel(float levelDb, const GUID* eventContext) = 0;
    // `level` from 0.0 to 1.0.
    virtual HRESULT STDMETHODCALLTYPE SetMasterVolumeLevelScalar(float level, const GUID* eventContext) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMasterVolumeLevel(float* levelDb) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMasterVolumeLevelScalar(float* level) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetChannelVolumeLevel(UINT channel, float levelDb, const GUID* eventContext) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetChannelVolumeLevelScalar(UINT channel, float level,
                                                                  const GUID* eventContext) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetChannelVolumeLevel(UINT channel, float* levelDb) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetChannelVolumeLevelScalar(UINT channel, float* level) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMute(BOOL mute, const GUID* eventContext) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMute(BOOL* mute) = 0;

protected:
    ~IAudioEndpointVolume() = default;
};

}  // namespace CoreAudio
