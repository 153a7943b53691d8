// One audio session: IAudioSessionControl2 for what it is, ISimpleAudioVolume
// for its level and mute. Values are read from the
// enumerator's read; changes go through the audio system and are read back.
#include <algorithm>
#include <memory>
#include <vector>

#include "com_object.h"
#include "objects.h"

namespace platform {

namespace {

class SessionControl final
    : public ComObject<CoreAudio::IAudioSessionControl2, CoreAudio::ISimpleAudioVolume> {
public:
    // The members are initialized in declaration order, so session_ is built before level_ and
    // muted_ read it; those two start from the enumerator's snapshot and afterwards follow only
    // this control's own changes and their read-back.
    explicit SessionControl(AudioSessionRef session)
        : session_(std::move(session)), level_(session_.Get().level), muted_(session_.Get().muted) {
        auto* control = static_cast<CoreAudio::IAudioSessionControl2*>(this);
        // Both the base and the derived session-control IIDs hand out the same
        // IAudioSessionControl2 subobject.
        Expose(CoreAudio::kIidAudioSessionControl, static_cast<CoreAudio::IAudioSessionControl*>(control));
        Expose(CoreAudio::kIidAudioSessionControl2, control);
        Expose(CoreAudio::kIidSimpleAudioVolume, static_cast<CoreAudio::ISimpleAudioVolume*>(this));
    }

    // The queries for IAudioSessionControl2 and ISimpleAudioVolume can be faulted.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        // Only these two IIDs consult the fault hook; a query for any other IID goes straight to
        // the base.
        if (iid == CoreAudio::kIidSimpleAudioVolume || iid == CoreAudio::kIidAudioSessionControl2) {
            if (const auto fault = session_.Fault("IAudioSessionControl::QueryInterface")) {
                *object = nullptr;
                // A null fault gives S_OK with a null interface pointer.
                return Injected(*fault);
            }
        }
        return ComObject::QueryInterface(iid, object);
    }

    HRESULT STDMETHODCALLTYPE GetState(CoreAudio::AudioSessionState* state) override {
        if (state == nullptr) return E_POINTER;
        // Unlike the text getters, a fault here returns its code as it is, even for a null fault.
        if (const auto fault = session_.Fault("IAudioSessionControl::GetState")) return fault->hr;
        *state = static_cast<CoreAudio::AudioSessionState>(session_.Get().state);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetDisplayName(LPWSTR* name) override {
        return Text("IAudioSessionControl::GetDisplayName", session_.Get().displayName, name);
    }

    HRESULT STDMETHODCALLTYPE GetIconPath(LPWSTR* iconPath) override {
        return Text("IAudioSessionControl::GetIconPath", session_.Get().iconPath, iconPath);
    }

    HRESULT STDMETHODCALLTYPE GetSessionIdentifier(LPWSTR* identifier) override {
        return Text("IAudioSessionControl2::GetSessionIdentifier", session_.Get().id, identifier);
    }

    HRESULT STDMETHODCALLTYPE GetSessionInstanceIdentifier(LPWSTR* identifier) override {
        // The instance identifier and the session identifier are the same session ID.
        return Text("IAudioSessionControl2::GetSessionInstanceIdentifier", session_.Get().id, identifier);
    }

    HRESULT STDMETHODCALLTYPE GetProcessId(DWORD* processId) override {
        if (processId == nullptr) return E_POINTER;
        if (const auto fault = session_.Fault("IAudioSessionControl2::GetProcessId")) return fault->hr;
        *processId = session_.Get().processId;
        return S_OK;
    }

    // No fault site and no null pointer to check: the answer comes from the snapshot alone.
    HRESULT STDMETHODCALLTYPE IsSystemSoundsSession() override { return session_.Get().systemSounds ? S_OK : S_FALSE; }

    HRESULT STDMETHODCALLTYPE GetMasterVolume(float* level) override {
        if (level == nullptr) return E_POINTER;
        if (const auto fault = session_.Fault("ISimpleAudioVolume::GetMasterVolume")) return fault->hr;
        *level = level_;
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE GetMute(BOOL* muted) override {
        if (muted == nullptr) return E_POINTER;
        if (const auto fault = session_.Fault("ISimpleAudioVolume::GetMute")) return fault->hr;
        *muted = muted_ ? 1 : 0;
        return S_OK;
    }

    // NaN fails both comparisons and is rejected; with level_ at 1.5 a request of 1.2 passes and
    // 1.6 does not, while with level_ at 0.8 the limit is 1.0.
    HRESULT STDMETHODCALLTYPE SetMasterVolume(float level, const GUID*) override {
        // 0.0 to 1.0, as on Windows; a stream a server boosts may be lowered
        // from its boost.
        if (!(level >= 0.0f && level <= std::max(1.0f, level_))) return E_INVALIDARG;
        if (const auto fault = session_.Fault("ISimpleAudioVolume::SetMasterVolume")) return fault->hr;
        // The session is addressed by its snapshot ID; the cache is refreshed only on success, so
        // a failed set leaves level_ and muted_ as they were.
        const HRESULT hr = Guarded([&] { return System().SetSessionLevel(session_.Get().id, level); });
        if (SUCCEEDED(hr)) Refresh(level, muted_);
        return hr;
    }

    HRESULT STDMETHODCALLTYPE SetMute(BOOL muted, const GUID*) override {
        if (const auto fault = session_.Fault("ISimpleAudioVolume::SetMute")) return fault->hr;
        // There is no null pointer to check here; any nonzero BOOL counts as muted.
        const HRESULT hr = Guarded([&] { return System().SetSessionMute(session_.Get().id, muted != 0); });
        if (SUCCEEDED(hr)) Refresh(level_, muted != 0);
        return hr;
    }

    // The rest of the interfaces is not offered by the stand-in.
    HRESULT STDMETHODCALLTYPE SetDisplayName(LPCWSTR, const GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetIconPath(LPCWSTR, const GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetGroupingParam(GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE SetGroupingParam(const GUID*, const GUID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE RegisterAudioSessionNotification(CoreAudio::IAudioSessionEvents*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE UnregisterAudioSessionNotification(CoreAudio::IAudioSessionEvents*) override {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetDuckingPreference(BOOL) override { return E_NOTIMPL; }

private:
    // The system is reached through the device's session, which every object made over it shares.
    AudioSystem& System() const { return *session_.device.session.system; }

    // The out-pointer is cleared before the fault check, so a faulted or failed call never leaves
    // a stale pointer; a null fault returns S_OK with null text.
    HRESULT Text(std::string_view call, const std::wstring& value, LPWSTR* text) const {
        if (text == nullptr) return E_POINTER;
        *text = nullptr;
        if (const auto fault = session_.Fault(call)) return Injected(*fault);
        *text = CoTaskStringCopy(value);
        return *text != nullptr ? S_OK : E_OUTOFMEMORY;
    }

    // After a change the values are read back, since a server may round a
    // level; when that read fails, or the session has gone meanwhile, the
    // values asked for stand.
    void Refresh(float level, bool muted) {
        // The requested values are stored first so that they stand if the read below fails or
        // finds no match.
        level_ = level;
        muted_ = muted;
        std::vector<AudioSession> now;
        // This refers into the shared snapshot, which session_ keeps alive; `now` is a fresh read
        // of the same endpoint.
        const AudioSession& mine = session_.Get();
        if (FAILED(Guarded([&] { return System().ReadSessions(mine.endpointId, now); }))) return;
        for (const AudioSession& session : now) {
            // Matched by ID within this endpoint only: a session that has moved to another
            // endpoint is not found, and the requested values stand.
            if (session.id == mine.id) {
                level_ = session.level;
                muted_ = session.muted;
                return;
            }
        }
    }

    AudioSessionRef session_;
    float level_;
    bool muted_;
};

}  // namespace

// The caller owns the first reference of the returned object and releases it, as the creation
// notifier does.
CoreAudio::IAudioSessionControl2* NewSessionControl(AudioSessionRef session) {
    return new SessionControl(std::move(session));
}

}  // namespace platform
