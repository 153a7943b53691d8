// Tells one registered IMMNotificationClient of the changes its backend
// reports, as Windows' audio service does: on a thread of the backend's,
// never the one that registered it, one change at a time.
#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "platform/audio_system.h"

namespace platform {

class EndpointNotifier final : public ChangeListener {
public:
    // Holds a reference to `client` until destroyed.
    EndpointNotifier(std::shared_ptr<AudioSystem> system, IMMNotificationClient* client);
    ~EndpointNotifier() override;
    EndpointNotifier(const EndpointNotifier&) = delete;
    EndpointNotifier& operator=(const EndpointNotifier&) = delete;

    // Subscribes, then reads the endpoints that later changes are told
    // against; every change after this returns reaches the client.
    HRESULT Start();
    IMMNotificationClient* Client() const { return client_; }

    void Changed() override;
    void Lost(HRESULT hr) override;

private:
    std::shared_ptr<AudioSystem> system_;
    IMMNotificationClient* client_;
    std::mutex mutex_;  // held while the baseline is read, and by each change
    std::optional<Snapshot> baseline_;
    bool lost_ = false;
    std::unique_ptr<Subscription> subscription_;  // last: the first to go
};

}  // namespace platform
