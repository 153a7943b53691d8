// One registered party of the shared change subscription: an endpoint
// notification client or one endpoint's volume callback.
#pragma once

#include "core_audio/com_api.h"
#include "snapshot_changes.h"

namespace platform {

class ChangeRecipient {
public:
    virtual ~ChangeRecipient() = default;
    // The interface it tells, by which its registration is found again.
    virtual const void* Target() const = 0;
    // Tells whatever of `change` concerns it, and says whether anything
    // did; called for every change found.
    virtual bool Tell(const EndpointChange& change) = 0;
    // The source of the endpoints went away; nothing is told after this.
    virtual void Lost(HRESULT hr) = 0;
};

}  // namespace platform
