// The endpoints as they are now, for the change notifiers.
#pragma once

#include "platform/audio_system.h"

namespace platform {

// Reads through a system opened for this look: the one a COM object was made
// over may keep what it read then. The notifiers' looks are made one at a
// time, so that one change never opens a burst of connections to a server.
HRESULT ReadCurrentSnapshot(Snapshot& snapshot);

}  // namespace platform
