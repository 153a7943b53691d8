// OpenProcess and QueryFullProcessImageNameW of the stand-in. The audio
// system names the executable of each process that plays or records (a
// PulseAudio client says it itself, and may run on another host), so the
// processes known here are those its sessions named.
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "objects.h"

namespace platform {

namespace {

struct ProcessTable {
    std::mutex mutex;
    std::map<DWORD, std::wstring> names;
};

ProcessTable& Processes() {
    static ProcessTable table;
    return table;
}

// What a handle refers to: the process's name when it was opened.
struct ProcessHandle {
    std::wstring imageName;
};

}  // namespace

void RememberProcess(DWORD processId, const std::wstring& imageName) {
    if (processId == 0 || imageName.empty()) return;
    ProcessTable& table = Processes();
    std::lock_guard<std::mutex> lock(table.mutex);
    table.names[processId] = imageName;
}

}  // namespace platform

HANDLE OpenProcess(DWORD, BOOL, DWORD processId) {
    platform::ProcessTable& table = platform::Processes();
    std::lock_guard<std::mutex> lock(table.mutex);
    const auto found = table.names.find(processId);
    if (found == table.names.end()) return nullptr;
    return new (std::nothrow) platform::ProcessHandle{found->second};
}

BOOL QueryFullProcessImageNameW(HANDLE process, DWORD, LPWSTR name, DWORD* size) {
    if (process == nullptr || name == nullptr || size == nullptr) return 0;
    const std::wstring& image = static_cast<platform::ProcessHandle*>(process)->imageName;
    if (image.size() + 1 > *size) return 0;
    std::memcpy(name, image.c_str(), (image.size() + 1) * sizeof(wchar_t));
    *size = static_cast<DWORD>(image.size());
    return 1;
}

BOOL CloseHandle(HANDLE handle) {
    delete static_cast<platform::ProcessHandle*>(handle);
    return handle != nullptr ? 1 : 0;
}
