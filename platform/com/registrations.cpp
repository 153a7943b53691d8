/*
 * Keeps the recipients that one object added to the process-wide shared subscription, and takes
 * each back out of it: one at a time through Remove, matched by target, or all at once when the
 * object is destroyed.
 */
#include "registrations.h"

#include <utility>

#include "shared_subscription.h"

namespace platform {

Registrations::~Registrations() {
    for (const auto& recipient : recipients_) SharedSubscription::OfProcess().Remove(*recipient);
}

HRESULT Registrations::Add(const std::shared_ptr<AudioSystem>& system, std::shared_ptr<ChangeRecipient> recipient) {
    recipients_.reserve(recipients_.size() + 1);  // so that a registration made is kept
    const HRESULT hr = SharedSubscription::OfProcess().Add(system, recipient);
    // A recipient is kept only when the shared subscription accepted it, so the destructor removes
    // only what was really added.
    if (SUCCEEDED(hr)) recipients_.push_back(std::move(recipient));
    return hr;
}

HRESULT Registrations::Remove(const void* target) {
    for (auto it = recipients_.begin(); it != recipients_.end(); ++it) {
        if ((*it)->Target() != target) continue;
        SharedSubscription::OfProcess().Remove(**it);
        recipients_.erase(it);
        return S_OK;
    }
    return kNotFound;
}

}  // namespace platform
