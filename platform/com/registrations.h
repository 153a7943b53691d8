// The parties one COM object registered with the shared subscription, each
// removed when unregistered or when the object goes.
#pragma once

#include <memory>
#include <vector>

#include "change_recipient.h"
#include "platform/audio_system.h"

namespace platform {

class Registrations {
public:
    Registrations() = default;
    ~Registrations();
    Registrations(const Registrations&) = delete;
    Registrations& operator=(const Registrations&) = delete;

    // Registers `recipient`; every change after this returns reaches it.
    HRESULT Add(const std::shared_ptr<AudioSystem>& system, std::shared_ptr<ChangeRecipient> recipient);
    // Unregisters the first party that tells `target`: kNotFound when none does.
    HRESULT Remove(const void* target);

private:
    std::vector<std::shared_ptr<ChangeRecipient>> recipients_;
};

}  // namespace platform
