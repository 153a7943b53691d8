// A write to a pipe that nobody reads waits in the system for ever, and
// under Wine even CancelSynchronousIo cannot end it. Such a write runs on a
// thread of its own, which the writer waits for until it is done, or until
// the wait is given up (AbandonBlockedOutput, or the deadline passing); then
// the thread is left to the end of the process.
#pragma once

#include <functional>

// Runs `write`, which must own what it writes; false when the wait for it
// was given up before it was done.
bool WriteUnlessAbandoned(std::function<void()> write);
