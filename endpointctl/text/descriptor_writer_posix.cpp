#include "text/descriptor_writer_posix.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "text/text_conversion.h"
#include "text/wide_output.h"

namespace {

constexpr int kAbandoned = -1;

// Readable once the waits are to be given up; made on first need, so that a
// run that never waits makes no descriptor for it.
int AbandonSignal() {
    static const int signal = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    return signal;
}

std::atomic<bool> abandoned{false};
// Set by a stop request (SIGINT, SIGTERM) that came while a write waited.
volatile std::sig_atomic_t stopWhileWaiting = 0;

void StopWhileWaiting(int) {
    stopWhileWaiting = 1;
    const std::uint64_t one = 1;
    (void)!::write(AbandonSignal(), &one, sizeof one);
}

// While a write waits for its reader, a stop request ends the wait and the
// run reports what it could not write; at any other time the request has
// its usual effect. (A command that takes stop requests itself keeps the
// signals blocked, and then this changes nothing.)
class StopRequestsEndTheWait {
public:
    StopRequestsEndTheWait() {
        struct sigaction action {};
        action.sa_handler = StopWhileWaiting;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, &interrupt_);
        ::sigaction(SIGTERM, &action, &terminate_);
    }
    ~StopRequestsEndTheWait() {
        ::sigaction(SIGINT, &interrupt_, nullptr);
        ::sigaction(SIGTERM, &terminate_, nullptr);
    }
    StopRequestsEndTheWait(const StopRequestsEndTheWait&) = delete;
    StopRequestsEndTheWait& operator=(const StopRequestsEndTheWait&) = delete;

private:
    struct sigaction interrupt_ {};
    struct sigaction terminate_ {};
};
// Nanoseconds of the steady clock; 0: no deadline.
std::atomic<std::int64_t> deadlineNanoseconds{0};

// Milliseconds that poll may wait: -1 without a deadline, 0 past it.
int MillisecondsLeft() {
    const std::int64_t deadline = deadlineNanoseconds.load();
    if (deadline == 0) return -1;
    const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                                 std::chrono::steady_clock::now().time_since_epoch())
                                 .count();
    if (now >= deadline) return 0;
    const std::int64_t left = (deadline - now + 999999) / 1000000;
    return static_cast<int>(std::min<std::int64_t>(left, 60 * 60 * 1000));
}

// Whether `info` is the null device, which takes everything at once.
bool IsNullDevice(const struct stat& info) {
    struct stat null {};
    return S_ISCHR(info.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
           null.st_rdev == info.st_rdev;
}

}  // namespace

void AbandonBlockedOutput() {
    abandoned = true;
    const std::uint64_t one = 1;
    while (::write(AbandonSignal(), &one, sizeof one) < 0 && errno == EINTR) {
    }
}

void AbandonBlockedOutputAfter(std::chrono::steady_clock::time_point deadline) {
    const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(deadline.time_since_epoch()).count();
    deadlineNanoseconds = std::max<std::int64_t>(nanoseconds, 1);
}

DescriptorWriter::~DescriptorWriter() {
    if (ownFd_ >= 0) ::close(ownFd_);
}

// A regular file or the null device takes what it is given without waiting.
// A pipe is opened anew in non-blocking mode, which leaves the shared
// descriptor's mode alone, so that large writes go out whole while the reader
// keeps up and a full pipe answers EAGAIN rather than holding us. Anything
// else (a terminal, a socket) is waited on before each write, of no more than
// the pipe's atomic size, which a writable descriptor takes without waiting.
void DescriptorWriter::ChooseMode() {
    mode_ = Mode::WaitFirst;
    struct stat info {};
    const int flags = ::fcntl(fd_, F_GETFL);
    if (::fstat(fd_, &info) != 0 || flags < 0) return;  // the write will tell
    if ((flags & O_NONBLOCK) != 0) {
        mode_ = Mode::RetryLater;
    } else if (S_ISREG(info.st_mode) || S_ISBLK(info.st_mode) || IsNullDevice(info)) {
        mode_ = Mode::Plain;
    } else if (S_ISFIFO(info.st_mode)) {
        char path[32];
        std::snprintf(path, sizeof path, "/proc/self/fd/%d", fd_);
        ownFd_ = ::open(path, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (ownFd_ >= 0) mode_ = Mode::RetryLater;
    }
}

bool DescriptorWriter::WaitUntilWritable(int fd) {
    for (;;) {
        pollfd fds[2] = {{fd, POLLOUT, 0}, {AbandonSignal(), POLLIN, 0}};
        const StopRequestsEndTheWait stopRequests;
        const int ready = ::poll(fds, fds[1].fd >= 0 ? 2 : 1, abandoned ? 0 : MillisecondsLeft());
        if (ready < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return false;
        }
        // An error or a hang-up is for the write to report.
        if (fds[0].revents != 0) return true;
        error_ = kAbandoned;  // told to give up, or out of time
        return false;
    }
}

bool DescriptorWriter::WriteAll(const char* data, std::size_t size) {
    if (error_ != 0) return false;
    if (mode_ == Mode::Unknown) ChooseMode();
    const int fd = ownFd_ >= 0 ? ownFd_ : fd_;
    const std::size_t most = mode_ == Mode::WaitFirst ? PIPE_BUF : size;
    bool wait = mode_ == Mode::WaitFirst;
    while (size > 0) {
        if (wait) {
            // A stop request that came during the wait ends this output,
            // even if the reader took more in the meantime.
            if (!WaitUntilWritable(fd)) return false;
            if (stopWhileWaiting != 0) {
                error_ = kAbandoned;
                return false;
            }
        }
        const ssize_t written = ::write(fd, data, std::min(size, most));
        if (written < 0) {
            if (errno == EINTR) continue;
            if (errno == EAGAIN || errno == EWOULDBLOCK) {
                wait = true;
                continue;
            }
            error_ = errno;
            return false;
        }
        if (written == 0) {  // no progress and no reason: a device that takes nothing
            error_ = EIO;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
        wait = mode_ == Mode::WaitFirst;
    }
    return true;
}

std::wstring DescriptorWriter::Failure() const {
    if (error_ == 0) return {};
    if (error_ == kAbandoned) return L"stopped while the reader took no more";
    return Utf8ToWide(std::string_view(std::strerror(error_)));
}
