// The server's own word of changes: a subscription to its sink, source and
// server events, on a connection of its own served by a thread of its own.
// No polling: the thread sleeps until the server speaks.
#pragma once

#include <memory>

#include "platform/audio_system.h"

namespace platform::pulse {

// Tells `listener` of every sink, source and server event (a new default
// among them), and of the connection's end as the loss of the server. Says
// on standard error why it cannot subscribe.
HRESULT SubscribeToServer(ChangeListener& listener, std::unique_ptr<Subscription>& subscription);

}  // namespace platform::pulse
