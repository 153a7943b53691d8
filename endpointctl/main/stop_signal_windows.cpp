// The console calls the handler on a thread of its own for Ctrl+C, Ctrl+Break
// and the console window being closed.
#include <windows.h>

#include <mutex>

#include "main/stop_signal.h"

namespace {

std::mutex stopMutex;
std::function<void()> stopRequest;

BOOL WINAPI ConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) return FALSE;
    std::lock_guard<std::mutex> lock(stopMutex);
    if (stopRequest) stopRequest();
    return TRUE;
}

}  // namespace

void OnStopRequest(std::function<void()> stop) {
    {
        std::lock_guard<std::mutex> lock(stopMutex);
        stopRequest = std::move(stop);
    }
    SetConsoleCtrlHandler(ConsoleControl, TRUE);
}
