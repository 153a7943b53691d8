// The audio session interfaces of Core Audio (IAudioSessionManager2 and what
// it hands out), declared here from their published identifiers and method
// order, as the endpoint volume is. The Windows build calls the system's own
// objects through them; elsewhere the stand-in implements them.
#pragma once

#include "core_audio/com_api.h"

namespace CoreAudio {

enum AudioSessionState { AudioSessionStateInactive = 0, AudioSessionStateActive = 1, AudioSessionStateExpired = 2 };

enum AudioSessionDisconnectReason {
    DisconnectReasonDeviceRemoval = 0,
    DisconnectReasonServerShutdown = 1,
    DisconnectReasonFormatChanged = 2,
    DisconnectReasonSessionLogoff = 3,
    DisconnectReasonSessionDisconnected = 4,
    DisconnectReasonExclusiveModeOverride = 5,
};

inline constexpr IID kIidAudioSessionManager2 = {
    0x77AA99A0, 0x1BD6, 0x484F, {0x8B, 0xC7, 0x2C, 0x65, 0x4C, 0x9A, 0x9B, 0x6F}};
inline constexpr IID kIidAudioSessionEnumerator = {
    0xE2F5BB11, 0x0570, 0x40CA, {0xAC, 0xDD, 0x3A, 0xA0, 0x12, 0x77, 0xDE, 0xE8}};
inline constexpr IID kIidAudioSessionControl = {
    0xF4B1A599, 0x7266, 0x4319, {0xA8, 0xCA, 0xE7, 0x0A, 0xCB, 0x11, 0xE8, 0xCD}};
inline constexpr IID kIidAudioSessionControl2 = {
    0xBFB7FF88, 0x7239, 0x4FC9, {0x8F, 0xA2, 0x07, 0xC9, 0x50, 0xBE, 0x9C, 0x6D}};
inline constexpr IID kIidSimpleAudioVolume = {
    0x87CE5498, 0x68D6, 0x44E5, {0x92, 0x15, 0x6D, 0xA4, 0x7E, 0xF8, 0x83, 0xD8}};
inline constexpr IID kIidAudioSessionNotification = {
    0x641DD20B, 0x4D41, 0x49CC, {0xAB, 0xA3, 0x17, 0x4B, 0x94, 0x77, 0xBB, 0x08}};
inline constexpr IID kIidAudioSessionEvents = {
    0x24918ACC, 0x64B3, 0x37C1, {0x8C, 0xA9, 0x74, 0xA6, 0x6E, 0x99, 0x57, 0xA8}};

// Told of changes to one session, on a thread of the audio system's.
struct IAudioSessionEvents : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE OnDisplayNameChanged(LPCWSTR name, const GUID* eventContext) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnIconPathChanged(LPCWSTR iconPath, const GUID* eventContext) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnSimpleVolumeChanged(float level, BOOL muted, const GUID* eventContext) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnChannelVolumeChanged(DWORD channels, float levels[], DWORD changedChannel,
                                                             const GUID* eventContext) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnGroupingParamChanged(const GUID* grouping, const GUID* eventContext) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnStateChanged(AudioSessionState state) = 0;
    virtual HRESULT STDMETHODCALLTYPE OnSessionDisconnected(AudioSessionDisconnectReason reason) = 0;

protected:
    ~IAudioSessionEvents() = default;
};

struct IAudioSessionControl : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetState(AudioSessionState* state) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetDisplayName(LPWSTR* name) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDisplayName(LPCWSTR name, const GUID* eventContext) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetIconPath(LPWSTR* iconPath) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetIconPath(LPCWSTR iconPath, const GUID* eventContext) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetGroupingParam(GUID* grouping) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetGroupingParam(const GUID* grouping, const GUID* eventContext) = 0;
    virtual HRESULT STDMETHODCALLTYPE RegisterAudioSessionNotification(IAudioSessionEvents* events) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnregisterAudioSessionNotification(IAudioSessionEvents* events) = 0;

protected:
    ~IAudioSessionControl() = default;
};

struct IAudioSessionControl2 : IAudioSessionControl {
    virtual HRESULT STDMETHODCALLTYPE GetSessionIdentifier(LPWSTR* identifier) = 0;
    // Unique to this session while it lives.
    virtual HRESULT STDMETHODCALLTYPE GetSessionInstanceIdentifier(LPWSTR* identifier) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetProcessId(DWORD* processId) = 0;
    // S_OK for the system sounds session, S_FALSE for any other.
    virtual HRESULT STDMETHODCALLTYPE IsSystemSoundsSession() = 0;
    virtual HRESULT STDMETHODCALLTYPE SetDuckingPreference(BOOL optOut) = 0;

protected:
    ~IAudioSessionControl2() = default;
};

struct ISimpleAudioVolume : IUnknown {
    // `level` from 0.0 to 1.0.
    virtual HRESULT STDMETHODCALLTYPE SetMasterVolume(float level, const GUID* eventContext) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMasterVolume(float* level) = 0;
    virtual HRESULT STDMETHODCALLTYPE SetMute(BOOL muted, const GUID* eventContext) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetMute(BOOL* muted) = 0;

protected:
    ~ISimpleAudioVolume() = default;
};

struct IAudioSessionEnumerator : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetCount(int* count) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSession(int index, IAudioSessionControl** session) = 0;

protected:
    ~IAudioSessionEnumerator() = default;
};

// Told of each session created on the endpoint, on a thread of the audio system's.
struct IAudioSessionNotification : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE OnSessionCreated(IAudioSessionControl* session) = 0;

protected:
    ~IAudioSessionNotification() = default;
};

// Never called here; declared so that the table below keeps its positions.
struct IAudioVolumeDuckNotification;

// IAudioSessionManager's two methods come first in the table.
struct IAudioSessionManager : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE GetAudioSessionControl(const GUID* sessionGuid, DWORD streamFlags,
                                                             IAudioSessionControl** session) = 0;
    virtual HRESULT STDMETHODCALLTYPE GetSimpleAudioVolume(const GUID* sessionGuid, DWORD streamFlags,
                                                           ISimpleAudioVolume** volume) = 0;

protected:
    ~IAudioSessionManager() = default;
};

struct IAudioSessionManager2 : IAudioSessionManager {
    virtual HRESULT STDMETHODCALLTYPE GetSessionEnumerator(IAudioSessionEnumerator** sessions) = 0;
    virtual HRESULT STDMETHODCALLTYPE RegisterSessionNotification(IAudioSessionNotification* notification) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnregisterSessionNotification(IAudioSessionNotification* notification) = 0;
    virtual HRESULT STDMETHODCALLTYPE RegisterDuckNotification(LPCWSTR sessionId,
                                                               IAudioVolumeDuckNotification* notification) = 0;
    virtual HRESULT STDMETHODCALLTYPE UnregisterDuckNotification(IAudioVolumeDuckNotification* notification) = 0;

protected:
    ~IAudioSessionManager2() = default;
};

// Moving a session to another endpoint. Windows offers no documented way,
// so this interface is ours: the stand-in's IAudioSessionManager2 of the
// target endpoint answers to it, Windows' own never does (QueryInterface
// fails with E_NOINTERFACE).
inline constexpr IID kIidAudioSessionMover = {
    0x3C7E5A21, 0x9D4B, 0x4F0E, {0xB6, 0x1A, 0x52, 0x8C, 0x0D, 0x7E, 0x44, 0x19}};

struct IAudioSessionMover : IUnknown {
    // Moves the session with this instance identifier to the manager's
    // endpoint; E_NOTFOUND (0x80070490) when it or the endpoint has gone.
    virtual HRESULT STDMETHODCALLTYPE MoveSessionHere(LPCWSTR sessionInstanceId) = 0;

protected:
    ~IAudioSessionMover() = default;
};

}  // namespace CoreAudio
