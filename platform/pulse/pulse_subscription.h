// The server's own word of changes: a subscription to its sink, source,
// stream and server events on the process's one connection, told to the listener from a
// thread of its own. No polling: the thread sleeps until the server speaks.
#pragma once

#include <memory>

#include "platform/audio_system.h"
#include "pulse_connection.h"

namespace platform::pulse {

// Tells `listener` of every burst of sink, source and server events (a new
// default among them), with the endpoints read after it and those that came
// and went before it; of a burst of stream events alone as a change of the
// sessions, without a read; and of the connection's end as the loss of the
// server. Says on standard error why it cannot subscribe.
HRESULT SubscribeToServer(const std::shared_ptr<Connection>& connection, ChangeListener& listener,
                          std::unique_ptr<Subscription>& subscription);

}  // namespace platform::pulse
