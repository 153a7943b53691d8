// Tells one registered IMMNotificationClient of the changes the shared
// subscription finds, as Windows' audio service does.
#pragma once

#include "change_recipient.h"

namespace platform {

class EndpointNotifier final : public ChangeRecipient {
public:
    // Holds a reference to `client` until destroyed.
    explicit EndpointNotifier(IMMNotificationClient* client);
    ~EndpointNotifier() override;
    EndpointNotifier(const EndpointNotifier&) = delete;
    EndpointNotifier& operator=(const EndpointNotifier&) = delete;

    const void* Target() const override { return client_; }
    bool Tell(const EndpointChange& change) override;
    // Reaches a client that offers IAudioSystemLossListener.
    void Lost(HRESULT hr) override;

private:
    IMMNotificationClient* client_;
};

}  // namespace platform
