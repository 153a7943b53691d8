// Trace file on Windows: the directory GetTempPathW names. The file is opened
// once, through a handle that lets other processes read and write it
// meanwhile, without following a reparse point, and only when it is a disk
// file with no other name. Each checkpoint is one WriteFile at offset 0,
// which sets content and length together when the number grows; a shorter
// number is then cut to length. These are the calls Wine makes without a
// round trip to its server; a mapped view would need one for every change
// of length, which happens twice for each device printed. The system keeps what was written however
// the process ends.
#include <windows.h>

#include "defsound/trace.h"

namespace DefSound {

namespace {

class WindowsTraceFile final : public TraceFile {
public:
    WindowsTraceFile(HANDLE file, ULONGLONG length) : file_(file), length_(length) {}

    void ReplaceOtherwise(const TraceText& text) override {
        const std::string_view content = text.View();
        // The offset is set apart rather than given in an OVERLAPPED: under
        // Wine that costs a round trip to its server on every write.
        DWORD written = 0;
        if (SetFilePointer(file_, 0, nullptr, FILE_BEGIN) != 0 ||
            !WriteFile(file_, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) ||
            written != content.size())
            return;
        if (content.size() < length_) {
            FILE_END_OF_FILE_INFO end{};
            end.EndOfFile.QuadPart = static_cast<LONGLONG>(content.size());
            if (!SetFileInformationByHandle(file_, FileEndOfFileInfo, &end, sizeof end)) return;
        }
        length_ = content.size();
    }

private:
    HANDLE file_;
    ULONGLONG length_;  // what we last left in the file
};

}  // namespace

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

std::unique_ptr<TraceFile> OpenTraceFile(const std::filesystem::path& path) {
    // Not truncated on open: the file keeps the last run's number until this
    // run's first checkpoint replaces it.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return nullptr;
    BY_HANDLE_FILE_INFORMATION info{};
    constexpr DWORD kRefused = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
    // A link planted under the name must not lead our bytes into another file.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & kRefused) != 0 || info.nNumberOfLinks != 1) {
        CloseHandle(file);
        return nullptr;
    }
    const ULONGLONG length = (static_cast<ULONGLONG>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return std::make_unique<WindowsTraceFile>(file, length);
}

}  // namespace DefSound
