// Trace file on POSIX: $TMPDIR when it names a directory, else /tmp. The
// file is opened once, without following a symbolic link, created private,
// and only when it is a regular file with no other name, so that another
// user cannot redirect our writes through a planted link.
//
// Its first page is mapped, so a checkpoint of as many digits as the one
// before is a single store into memory, with no system call; the kernel keeps
// the page whatever way the process ends. Only a change in the number of
// digits touches the file's length: a longer number is one pwrite at offset
// 0, which sets content and length together; a shorter one is stored first
// and then cut to length.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "defsound/trace.h"

namespace DefSound {

namespace {

bool IsDirectory(const char* path) {
    struct stat info {};
    return path != nullptr && *path != '\0' && ::stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

class PosixTraceFile final : public TraceFile {
public:
    // `mappable`: the page may be mapped once the file has content (a store
    // past the end of an empty file faults). Otherwise, or when mapping
    // fails, every checkpoint is written with pwrite.
    PosixTraceFile(int fd, std::size_t length, bool mappable) : fd_(fd), length_(length), mappable_(mappable) {}

private:
    void ReplaceOtherwise(const TraceText& text) override {
        const std::size_t size = text.size;
        if (page_ == nullptr && mappable_ && length_ > 0) Map();
        if (page_ == nullptr || size > length_) {
            if (::pwrite(fd_, text.bytes, size, 0) != static_cast<ssize_t>(size)) return;
        } else {
            Store(text);
        }
        if (size < length_) (void)::ftruncate(fd_, static_cast<off_t>(size));
        length_ = size;
        if (page_ != nullptr) StoreAsWord(reinterpret_cast<std::uint64_t*>(page_), length_);
    }

    void Map() {
        mappable_ = false;  // one attempt per run
        void* mapped = ::mmap(nullptr, static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)), PROT_READ | PROT_WRITE,
                              MAP_SHARED, fd_, 0);
        if (mapped != MAP_FAILED) page_ = static_cast<char*>(mapped);
    }

    // As the stores Replace makes itself: one aligned word, or, for a text
    // longer than a word, which no checkpoint is, a plain copy. The zeros
    // past the digits lie beyond the end of the file and are never read.
    void Store(const TraceText& text) {
        if (text.size > sizeof(std::uint64_t)) {
            std::memcpy(page_, text.bytes, text.size);
            return;
        }
        StoreWord(reinterpret_cast<std::uint64_t*>(page_), text);
    }

    int fd_;
    std::size_t length_;  // what we last left in the file
    bool mappable_;
    char* page_ = nullptr;
};

}  // namespace

std::optional<std::filesystem::path> TemporaryDirectory() {
    const char* fromEnvironment = std::getenv("TMPDIR");
    if (IsDirectory(fromEnvironment)) return std::filesystem::path(fromEnvironment);
    if (IsDirectory("/tmp")) return std::filesystem::path("/tmp");
    return std::nullopt;
}

std::unique_ptr<TraceFile> OpenTraceFile(const std::filesystem::path& path) {
    // Not truncated on open: the file keeps the last run's number until this
    // run's first checkpoint replaces it.
    constexpr int kFlags = O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;
    int fd = ::open(path.c_str(), O_RDWR | kFlags, 0600);
    // A file we may write but not read cannot be mapped; it is still written.
    const bool readable = fd >= 0;
    if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | kFlags, 0600);
    if (fd < 0) return nullptr;
    struct stat info {};
    // A FIFO or device planted under the name must not receive our bytes,
    // nor a hard link to someone's file.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1) {
        ::close(fd);
        return nullptr;
    }
    // Only our own file is mapped: another user who could cut it to nothing
    // would make our next store fault.
    return std::make_unique<PosixTraceFile>(fd, static_cast<std::size_t>(info.st_size),
                                            readable && info.st_uid == ::geteuid());
}

}  // namespace DefSound
