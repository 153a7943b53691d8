#include "volume_notifier.h"

#include <utility>

#include "current_snapshot.h"
#include "snapshot_changes.h"

namespace platform {

VolumeNotifier::VolumeNotifier(std::shared_ptr<AudioSystem> system, std::wstring id,
                               CoreAudio::IAudioEndpointVolumeCallback* callback)
    : system_(std::move(system)), id_(std::move(id)), callback_(callback) {
    callback_->AddRef();
}

VolumeNotifier::~VolumeNotifier() {
    // Ending the subscription waits for a change being told, which takes the
    // mutex: it is not held here.
    subscription_.reset();
    callback_->Release();
}

HRESULT VolumeNotifier::Start() {
    // As with the endpoint notifications: subscribed outside the mutex, and a
    // change told before the baseline is read is in the baseline.
    HRESULT hr = system_->Subscribe(*this, subscription_);
    if (FAILED(hr)) return hr;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        Snapshot baseline;
        hr = ReadCurrentSnapshot(baseline);
        if (SUCCEEDED(hr)) {
            baseline_ = std::move(baseline);
            return S_OK;
        }
    }
    subscription_.reset();
    return hr;
}

void VolumeNotifier::Changed() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!baseline_) return;
    Snapshot current;
    // A failed look tells nothing; the next is told against the last seen.
    if (FAILED(ReadCurrentSnapshot(current))) return;
    for (const EndpointChange& change : ChangesBetween(*baseline_, current)) {
        if (change.kind != EndpointChange::Kind::VolumeChanged || change.id != id_) continue;
        CoreAudio::AudioVolumeNotificationData data{};
        data.muted = change.muted ? 1 : 0;
        data.masterVolume = change.level;
        data.channels = 1;
        data.channelVolumes[0] = change.level;
        callback_->OnNotify(&data);
    }
    baseline_ = std::move(current);
}

}  // namespace platform
