// Trace file on Windows: the directory GetTempPathW names, written through a
// handle that lets other processes read and write the file meanwhile.
#include <windows.h>

#include "defsound/trace.h"

namespace DefSound {

std::optional<std::filesystem::path> TemporaryDirectory() {
    constexpr DWORD kBufferLength = MAX_PATH + 1;
    wchar_t buffer[kBufferLength] = {};
    const DWORD length = GetTempPathW(kBufferLength, buffer);
    // 0 is a failure; a length past the buffer is the size it would need.
    if (length == 0 || length >= kBufferLength) return std::nullopt;
    const DWORD attributes = GetFileAttributesW(buffer);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return std::nullopt;
    return std::filesystem::path(buffer);
}

void ReplaceTraceFile(const std::filesystem::path& path, std::string_view content) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        DWORD written = 0;
        const DWORD chunk = left > 0x10000 ? 0x10000 : static_cast<DWORD>(left);
        if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) break;
        data += written;
        left -= written;
    }
    CloseHandle(file);
}

}  // namespace DefSound
