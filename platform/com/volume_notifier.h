// Tells one registered IAudioEndpointVolumeCallback of the level and mute
// changes of one endpoint that the shared subscription finds.
#pragma once

#include <string>

#include "change_recipient.h"
#include "core_audio/endpoint_volume.h"

namespace platform {

class VolumeNotifier final : public ChangeRecipient {
public:
    // Holds a reference to `callback` until destroyed.
    VolumeNotifier(std::wstring id, CoreAudio::IAudioEndpointVolumeCallback* callback);
    ~VolumeNotifier() override;
    VolumeNotifier(const VolumeNotifier&) = delete;
    VolumeNotifier& operator=(const VolumeNotifier&) = delete;

    const void* Target() const override { return callback_; }
    bool Tell(const EndpointChange& change) override;
    // A lost system is told through the endpoint notifications.
    void Lost(HRESULT) override {}

private:
    std::wstring id_;
    CoreAudio::IAudioEndpointVolumeCallback* callback_;
};

}  // namespace platform
