// Changes to a simulated machine are made by other runs of endpointctl-sim,
// which replace the machine file whole. They are seen through inotify on the
// file's folder, with no polling.
#pragma once

#include <memory>
#include <string>

#include "platform/audio_system.h"

namespace sim {

// Tells `listener` of every replacement or rewrite of the file at `path`,
// and of its removal as the loss of the machine (E_FAIL).
HRESULT WatchMachineFile(const std::string& path, platform::ChangeListener& listener,
                         std::unique_ptr<platform::Subscription>& subscription);

}  // namespace sim
