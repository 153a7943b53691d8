#include "machine_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace sim {

namespace {

std::string TooLarge() { return "larger than " + std::to_string(kMaxMachineFileSize >> 20) + " MiB"; }

// Why a file of this type is refused, or null for a regular file.
const char* RefusalFor(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return std::strerror(EISDIR);
    return "not a regular file";
}

}  // namespace

std::optional<MachineFile> MachineFile::Open(const std::string& path, std::string& error) {
    // Look before opening: opening a device or a FIFO can have effects of its own.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    if (const char* refusal = RefusalFor(info.st_mode)) {
        error = refusal;
        return std::nullopt;
    }
    // Non-blocking, in case a FIFO was put in its place since.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    MachineFile file(fd);
    if (::fstat(fd, &info) != 0) {
        error = std::strerror(errno);
        return std::nullopt;
    }
    if (const char* refusal = RefusalFor(info.st_mode)) {
        error = refusal;
        return std::nullopt;
    }
    if (static_cast<std::uint64_t>(info.st_size) > kMaxMachineFileSize) {
        error = TooLarge();
        return std::nullopt;
    }
    return file;
}

MachineFile::MachineFile(MachineFile&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

MachineFile& MachineFile::operator=(MachineFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

MachineFile::~MachineFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool MachineFile::Read(std::string& text, std::string& error) const {
    // Read straight into the text, sized by the file with one byte to spare:
    // two calls whatever the size (the second sees the end), and no copy
    // through a buffer. A file that grew since shows as a full text and is
    // read on in larger steps, up to the limit.
    struct stat info {};
    std::size_t room = 65536;
    if (::fstat(fd_, &info) == 0 && static_cast<std::uint64_t>(info.st_size) <= kMaxMachineFileSize)
        room = static_cast<std::size_t>(info.st_size) + 1;
    text.resize(room);
    std::size_t used = 0;
    while (true) {
        if (used == text.size()) {
            if (used > kMaxMachineFileSize) {
                text.clear();
                error = TooLarge();
                return false;
            }
            text.resize(static_cast<std::size_t>(std::min<std::uint64_t>(used * 2, kMaxMachineFileSize + 1)));
        }
        const ssize_t got = ::pread(fd_, text.data() + used, text.size() - used, static_cast<off_t>(used));
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            text.clear();
            error = std::strerror(errno);
            return false;
        }
        used += static_cast<std::size_t>(got);
    }
    text.resize(used);
    return true;
}

bool MachineFile::LockExclusive() const {
    while (::flock(fd_, LOCK_EX) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

bool MachineFile::IsStillAt(const std::string& path) const {
    struct stat mine {}, named {};
    if (::fstat(fd_, &mine) != 0 || ::stat(path.c_str(), &named) != 0) return false;
    return mine.st_dev == named.st_dev && mine.st_ino == named.st_ino;
}

}  // namespace sim
