/*
 * Runs each write on a thread of its own while the caller waits, under one mutex, until it
 * finishes, until AbandonBlockedOutput sets the flag, or until the deadline from
 * AbandonBlockedOutputAfter passes. A write that is given up returns false and its thread is
 * detached.
 */
#include "text/blocking_write_windows.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "text/wide_output.h"

namespace {

std::mutex waitMutex;
std::condition_variable waitChanged;
// Never reset, so once set, each later write waits only for the 200 ms grace.
bool abandoned = false;
std::optional<std::chrono::steady_clock::time_point> deadline;

struct Task {
    std::function<void()> write;
    bool done = false;
};

}  // namespace

bool WriteUnlessAbandoned(std::function<void()> write) {
    auto task = std::make_shared<Task>();
    task->write = std::move(write);
    // The thread shares ownership of the Task, so a detached worker still has its task and flag
    // after the caller returns.
    std::thread worker([task] {
        task->write();
        std::lock_guard<std::mutex> lock(waitMutex);
        task->done = true;
        waitChanged.notify_all();
    });
    std::unique_lock<std::mutex> lock(waitMutex);
    const auto over = [&] { return task->done || abandoned; };
    if (deadline) {
        waitChanged.wait_until(lock, *deadline, over);
    } else {
        waitChanged.wait(lock, over);
    }
    // Given up: a write that needs no wait still goes out.
    if (!task->done) waitChanged.wait_for(lock, std::chrono::milliseconds(200), [&] { return task->done; });
    const bool done = task->done;
    lock.unlock();
    if (done) {
        worker.join();
    } else {
        worker.detach();
    }
    return done;
}

void AbandonBlockedOutput() {
    std::lock_guard<std::mutex> lock(waitMutex);
    abandoned = true;
    waitChanged.notify_all();
}

void AbandonBlockedOutputAfter(std::chrono::steady_clock::time_point when) {
    std::lock_guard<std::mutex> lock(waitMutex);
    deadline = when;
    waitChanged.notify_all();
}
