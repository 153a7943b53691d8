#include "machine_writer.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace sim {

namespace {

constexpr HRESULT FromWin32(unsigned code) { return static_cast<HRESULT>(0x80070000u | code); }

// A name may hold NAME_MAX bytes; the temporary name adds a dot and a suffix.
constexpr std::size_t kMaxBaseInTemporaryName = 200;
// The tag makes a name that only this program gives a file, so that the
// clean-up never takes a user's ".m.json.backup" for one of ours.
constexpr const char kTemporaryTag[] = ".endpointctl-sim-write.";
constexpr const char kTemporarySuffix[] = "XXXXXX";  // mkostemp's letters and digits
constexpr std::size_t kTemporarySuffixLength = sizeof kTemporarySuffix - 1;

// Where the temporary files for `target` go: its directory, and the start of
// their names, ".<name>.endpointctl-sim-write." (the name cut to
// kMaxBaseInTemporaryName bytes).
struct TemporaryPlace {
    std::string directory;
    std::string prefix;
};

TemporaryPlace TemporaryPlaceFor(const std::string& target) {
    const auto slash = target.rfind('/');
    return {slash == 0 ? "/" : target.substr(0, slash),
            "." + target.substr(slash + 1, kMaxBaseInTemporaryName) + kTemporaryTag};
}

bool IsTemporaryName(std::string_view name, std::string_view prefix) {
    if (name.size() != prefix.size() + kTemporarySuffixLength || name.substr(0, prefix.size()) != prefix)
        return false;
    for (const char c : name.substr(prefix.size()))
        if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
}

// Closes the descriptor and removes the temporary file unless released.
class TemporaryFile {
public:
    TemporaryFile(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    ~TemporaryFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    // Closes the descriptor, reporting a failed close (a late write error).
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void Keep() { path_.clear(); }

private:
    int fd_;
    std::string path_;
};

bool WriteAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

void SyncDirectory(const std::string& directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    // The rename has happened either way; this only makes it durable sooner.
    (void)::fsync(fd);
    ::close(fd);
}

}  // namespace

bool ResolveTarget(const std::string& path, std::string& target) {
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) return false;
    target = resolved.get();
    return true;
}

HRESULT HresultFromErrno(int error) {
    switch (error) {
    case EACCES:
    case EPERM:
        return FromWin32(5);  // ERROR_ACCESS_DENIED
    case ENOENT:
        return FromWin32(2);  // ERROR_FILE_NOT_FOUND
    case ENOTDIR:
        return FromWin32(3);  // ERROR_PATH_NOT_FOUND
    case EROFS:
        return FromWin32(19);  // ERROR_WRITE_PROTECT
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return FromWin32(112);  // ERROR_DISK_FULL
    case ENOMEM:
        return E_OUTOFMEMORY;
    default:
        return E_FAIL;
    }
}

HRESULT ReplaceFileAtomically(const std::string& path, std::string_view contents) {
    std::string target;
    if (!ResolveTarget(path, target)) return HresultFromErrno(errno);
    struct stat old {};
    if (::stat(target.c_str(), &old) != 0) return HresultFromErrno(errno);

    const TemporaryPlace place = TemporaryPlaceFor(target);
    const std::string& directory = place.directory;
    std::string pattern = directory + (directory == "/" ? "" : "/") + place.prefix + kTemporarySuffix;
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return HresultFromErrno(errno);
    TemporaryFile temporary(fd, pattern);

    if (::fchmod(fd, old.st_mode & 07777) != 0) return HresultFromErrno(errno);
    // Keep the owner when we may (root editing a user's machine); a plain
    // user cannot give files away, and then the file becomes theirs.
    if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) (void)::fchown(fd, old.st_uid, old.st_gid);
    if (!WriteAll(fd, contents) || ::fsync(fd) != 0) return HresultFromErrno(errno);
    if (!temporary.Close()) return HresultFromErrno(errno);
    if (::rename(temporary.path().c_str(), target.c_str()) != 0) return HresultFromErrno(errno);
    temporary.Keep();
    SyncDirectory(directory);
    return S_OK;
}

void RemoveStaleTemporaryFiles(const std::string& target) {
    const TemporaryPlace place = TemporaryPlaceFor(target);
    DIR* directory = ::opendir(place.directory.c_str());
    if (directory == nullptr) return;  // nothing to tidy that we could reach
    const int directoryFd = ::dirfd(directory);
    while (const dirent* entry = ::readdir(directory)) {
        if (!IsTemporaryName(entry->d_name, place.prefix)) continue;
        struct stat info {};
        // Ours are regular files of our own; anything else by that name is left alone.
        if (::fstatat(directoryFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode) &&
            info.st_uid == ::geteuid())
            (void)::unlinkat(directoryFd, entry->d_name, 0);
    }
    ::closedir(directory);
}

}  // namespace sim
