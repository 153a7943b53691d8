// Tells one registered IAudioEndpointVolumeCallback of the changes of one
// endpoint's level and mute, from the same comparison of snapshots that the
// endpoint notifications come from, on a thread of the backend's.
#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "core_audio/endpoint_volume.h"
#include "platform/audio_system.h"

namespace platform {

class VolumeNotifier final : public ChangeListener {
public:
    // Holds a reference to `callback` until destroyed.
    VolumeNotifier(std::shared_ptr<AudioSystem> system, std::wstring id, CoreAudio::IAudioEndpointVolumeCallback* callback);
    ~VolumeNotifier() override;
    VolumeNotifier(const VolumeNotifier&) = delete;
    VolumeNotifier& operator=(const VolumeNotifier&) = delete;

    // Subscribes, then reads the level and mute that later changes are told
    // against; every change after this returns reaches the callback.
    HRESULT Start();
    CoreAudio::IAudioEndpointVolumeCallback* Callback() const { return callback_; }

    void Changed() override;
    // A lost system is told through the endpoint notifications.
    void Lost(HRESULT) override {}

private:
    std::shared_ptr<AudioSystem> system_;
    std::wstring id_;
    CoreAudio::IAudioEndpointVolumeCallback* callback_;
    std::mutex mutex_;  // held while the baseline is read, and by each change
    std::optional<Snapshot> baseline_;
    std::unique_ptr<Subscription> subscription_;  // last: the first to go
};

}  // namespace platform
