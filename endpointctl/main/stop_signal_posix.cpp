// SIGINT and SIGTERM are blocked in this thread, and so in every thread it
// starts later, and taken by one thread that waits for them with sigwait: no
// code runs inside a signal handler.
#include <pthread.h>
#include <signal.h>

#include <thread>

#include "main/stop_signal.h"

void OnStopRequest(std::function<void()> stop) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Lives until the process ends; a second signal after the first is
    // taken too and changes nothing.
    std::thread([signals, stop = std::move(stop)] {
        for (;;) {
            int received = 0;
            if (sigwait(&signals, &received) == 0) stop();
        }
    }).detach();
}
