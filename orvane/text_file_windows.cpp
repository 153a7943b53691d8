/*
 * Implements ReplaceTextFile for Windows. Inspect opens the target with attribute access only, to
 * learn whether a regular disk file is there and to get its final path with links resolved. The
 * lines are joined with CR LF and written into a temporary file in the same folder. That file is
 * flushed and closed, then moved over the resolved path with MoveFileExW. Handle closes each Win32
 * handle when its scope ends, and an explicit close reports failure, so a failed close counts as a
 * failed write.
 */
#include "text_file.h"

#include <windows.h>

#include <algorithm>
#include <string>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Closes the handle when the scope ends.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() { Close(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;

    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE Get() const { return handle_; }
    bool Close() {
        // An already invalid handle counts as closed, so an explicit Close followed by the
        // destructor closes only once.
        const bool closed = !Valid() || CloseHandle(handle_) != 0;
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

private:
    HANDLE handle_;
};

enum class Existing { None, RegularFile, Other };

// What is at `target`; for an existing file also its final path, with any
// links on the way resolved, so that the file they point to is replaced.
Existing Inspect(const fs::path& target, fs::path& finalPath) {
    // FILE_FLAG_BACKUP_SEMANTICS lets a directory open too, so it is recognised by its attributes
    // below.
    Handle file(CreateFileW(target.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file.Valid()) {
        const DWORD error = GetLastError();
        // Only a missing file is None; any other failure, such as a missing folder or denied
        // access, is Other and stops the replace.
        return error == ERROR_FILE_NOT_FOUND ? Existing::None : Existing::Other;
    }
    BY_HANDLE_FILE_INFORMATION info;
    // Pipes and character devices fail the disk type check.
    if (GetFileType(file.Get()) != FILE_TYPE_DISK || GetFileInformationByHandle(file.Get(), &info) == 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return Existing::Other;
    }
    finalPath = target;
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetFinalPathNameByHandleW(file.Get(), buffer, MAX_PATH + 1, FILE_NAME_NORMALIZED);
    // On success the length excludes the terminator, so it fits when at most MAX_PATH; a larger
    // value is the size needed, terminator included.
    if (length > 0 && length <= MAX_PATH) {
        finalPath = fs::path(buffer);
    } else if (length > MAX_PATH) {
        std::wstring longer(length, L'\0');
        const DWORD got = GetFinalPathNameByHandleW(file.Get(), longer.data(), length, FILE_NAME_NORMALIZED);
        // If either call fails, finalPath stays the target as given.
        if (got > 0 && got < length) {
            longer.resize(got);
            finalPath = fs::path(longer);
        }
    }
    return Existing::RegularFile;
}

bool WriteAll(HANDLE file, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        // Each WriteFile takes at most 1 GiB (1u << 30 bytes), which fits a DWORD; 3 GiB of
        // content takes three calls.
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - written, 1u << 30));
        DWORD count = 0;
        if (WriteFile(file, bytes.data() + written, chunk, &count, nullptr) == 0 || count == 0) {
            return false;
        }
        written += count;
    }
    return true;
}

} // namespace

bool ReplaceTextFile(const fs::path& target, const std::vector<std::string>& lines) {
    if (target.empty() || !target.has_filename()) {
        return false;
    }
    fs::path file = target;
    // file stays the target unless Inspect found a regular file and resolved its final path.
    if (Inspect(target, file) == Existing::Other) {
        return false;
    }

    std::string content;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        content += (i == 0 ? "" : "\r\n") + lines[i];
    }

    // Created empty beside the file, so that the move stays on one volume.
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(L".");
    wchar_t temporary[MAX_PATH];
    // With unique 0 this creates an empty file under a new name, which TRUNCATE_EXISTING then
    // opens with no sharing.
    if (GetTempFileNameW(folder.c_str(), L"orv", 0, temporary) == 0) {
        return false;
    }
    Handle stream(CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    bool written = stream.Valid() && WriteAll(stream.Get(), content) && FlushFileBuffers(stream.Get()) != 0;
    // The handle must be closed before the move, and a failed close fails the whole write.
    written = stream.Close() && written;
    if (!written ||
        MoveFileExW(temporary, file.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) == 0) {
        // The temporary file exists from GetTempFileNameW on, so every failure deletes it.
        DeleteFileW(temporary);
        return false;
    }
    return true;
}

} // namespace orvane
