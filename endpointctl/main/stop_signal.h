// Stopping a long-running command the way a console user does: Ctrl+C, or
// SIGTERM, or Ctrl+Break on Windows. The command ends normally, with status 0.
#pragma once

#include <functional>

// From now on such a request calls `stop` (on a thread of its own) instead of
// ending the process. Call it before starting other threads, which then keep
// the signals away from themselves as this thread does.
void OnStopRequest(std::function<void()> stop);
