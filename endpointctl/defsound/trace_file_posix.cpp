// Trace file on POSIX: $TMPDIR when it names a directory, else /tmp. The
// file is opened without following a symbolic link and created private, so
// another user cannot redirect our writes through a planted link.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "defsound/trace.h"

namespace DefSound {

namespace {
bool IsDirectory(const char* path) {
    struct stat info {};
    return path != nullptr && *path != '\0' && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}
}  // namespace

std::optional<std::filesystem::path> TemporaryDirectory() {
    const char* fromEnvironment = std::getenv("TMPDIR");
    if (IsDirectory(fromEnvironment)) return std::filesystem::path(fromEnvironment);
    if (IsDirectory("/tmp")) return std::filesystem::path("/tmp");
    return std::nullopt;
}

void ReplaceTraceFile(const std::filesystem::path& path, std::string_view content) {
    // Overwritten in place and then cut to length rather than truncated on
    // open: freeing and reallocating the block at every checkpoint is slow on
    // file systems that discard freed blocks, and the content is the same.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0) return;
    struct stat info {};
    // A FIFO or device planted under the name must not receive our bytes.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const char* data = content.data();
        std::size_t left = content.size();
        while (left > 0) {
            ssize_t written = ::write(fd, data, left);
            if (written <= 0) break;
            data += written;
            left -= static_cast<std::size_t>(written);
        }
        if (left == 0 && info.st_size > static_cast<off_t>(content.size()))
            (void)::ftruncate(fd, static_cast<off_t>(content.size()));
    }
    ::close(fd);
}

}  // namespace DefSound
