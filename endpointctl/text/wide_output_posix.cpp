// The wide standard streams on POSIX: text is encoded to UTF-8 by us and
// written as bytes, so no C library locale is involved.
//
// A line end flushes at once on a terminal, where a person watches the
// lines arrive. To a file or pipe the bytes are the same but gathered into
// few writes, as C's stdio does, since a long listing otherwise costs one
// system call a line. Standard output is flushed before anything goes to
// standard error, so the two keep their order when they share a file.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "text/wide_output.h"
#include "platform/utf8.h"

namespace {

constexpr std::size_t kBufferLimit = 64 * 1024;

class FileDescriptorOutput : public WideOutput {
public:
    FileDescriptorOutput(int fd, bool flushEveryLine, FileDescriptorOutput* flushBefore)
        : fd_(fd), flushEveryLine_(flushEveryLine || ::isatty(fd) == 1), flushBefore_(flushBefore) {}

    void Write(std::wstring_view text) override {
        platform::AppendUtf8(pending_, text);
        if (pending_.size() >= kBufferLimit) Flush();
    }

    void EndLine() override {
        pending_ += '\n';
        if (flushEveryLine_ || pending_.size() >= kBufferLimit) Flush();
    }

    void Flush() override {
        if (flushBefore_ != nullptr) flushBefore_->Flush();
        std::size_t done = 0;
        while (done < pending_.size()) {
            ssize_t written = ::write(fd_, pending_.data() + done, pending_.size() - done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) break;  // a closed pipe or full disk loses the rest, as any stream would
            done += static_cast<std::size_t>(written);
        }
        pending_.clear();
    }

    ~FileDescriptorOutput() override { Flush(); }

private:
    int fd_;
    bool flushEveryLine_;
    FileDescriptorOutput* flushBefore_;
    std::string pending_;
};

FileDescriptorOutput& Output() {
    static FileDescriptorOutput output(STDOUT_FILENO, false, nullptr);
    return output;
}

}  // namespace

WideOutput& StandardOutput() { return Output(); }

WideOutput& StandardError() {
    static FileDescriptorOutput error(STDERR_FILENO, true, &Output());
    return error;
}
