#include "text_file.h"

#include <cerrno>
#include <cstdio>
#include <optional>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvane {
namespace {

namespace fs = std::filesystem;

// Links are followed as the kernel would, up to its usual limit.
constexpr int kMaxLinks = 40;

// The file that writing through `target` would reach: the end of its chain
// of symbolic links (which need not exist yet), or nothing for a loop or an
// unreadable link.
std::optional<fs::path> ResolveLinks(fs::path path) {
    for (int links = 0; links <= kMaxLinks; ++links) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) {
            return path;
        }
        const fs::path link = fs::read_symlink(path, error);
        if (error) {
            return std::nullopt;
        }
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return std::nullopt;
}

bool WriteAll(int fd, const std::string& bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

// The mode the file gets: the old file's, or what creating it would give.
mode_t ModeFor(const struct stat* existing) {
    if (existing != nullptr) {
        return existing->st_mode & 07777;
    }
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool ReplaceTextFile(const fs::path& target, const std::vector<std::string>& lines) {
    if (target.empty()) {
        return false;
    }
    const std::optional<fs::path> file = ResolveLinks(target);
    if (!file || !file->has_filename()) {
        return false;
    }
    struct stat existing;
    const bool exists = stat(file->c_str(), &existing) == 0;
    if (!exists && errno != ENOENT) {
        return false;
    }
    if (exists && !S_ISREG(existing.st_mode)) {
        return false;
    }

    std::string content;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        content += (i == 0 ? "" : "\n") + lines[i];
    }

    // Hidden beside the file, so that the rename stays on one file system.
    std::string temporary = (file->parent_path() / ".orvane-XXXXXX").string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0) {
        return false;
    }
    bool written = fchmod(fd, ModeFor(exists ? &existing : nullptr)) == 0 && WriteAll(fd, content) &&
                   fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (!written || std::rename(temporary.c_str(), file->c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace orvane
