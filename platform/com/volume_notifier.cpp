/*
 * Turns each volume change of its own endpoint into an OnNotify call on one callback, which it
 * holds a COM reference to while it lives.
 */
#include "volume_notifier.h"

#include <utility>

namespace platform {

VolumeNotifier::VolumeNotifier(std::wstring id, CoreAudio::IAudioEndpointVolumeCallback* callback)
    : id_(std::move(id)), callback_(callback) {
    callback_->AddRef();
}

VolumeNotifier::~VolumeNotifier() { callback_->Release(); }

bool VolumeNotifier::Tell(const EndpointChange& change) {
    // False tells the caller that the change was of another kind or another endpoint.
    if (change.kind != EndpointChange::Kind::VolumeChanged || change.id != id_) return false;
    CoreAudio::AudioVolumeNotificationData data{};
    data.muted = change.muted ? 1 : 0;
    data.masterVolume = change.level;
    data.channels = 1;
    data.channelVolumes[0] = change.level;
    callback_->OnNotify(&data);
    return true;
}

}  // namespace platform
