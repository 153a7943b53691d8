// The wide standard streams on POSIX: text is encoded to UTF-8 by us and
// written as bytes, so no C library locale is involved.
#include <unistd.h>

#include <cerrno>
#include <string>

#include "main/wide_output.h"
#include "platform/utf8.h"

namespace {

class FileDescriptorOutput : public WideOutput {
public:
    explicit FileDescriptorOutput(int fd) : fd_(fd) {}

    void Write(std::wstring_view text) override { platform::AppendUtf8(pending_, text); }

    void EndLine() override {
        pending_ += '\n';
        Flush();
    }

    ~FileDescriptorOutput() override { Flush(); }

private:
    void Flush() {
        std::size_t done = 0;
        while (done < pending_.size()) {
            ssize_t written = ::write(fd_, pending_.data() + done, pending_.size() - done);
            if (written < 0 && errno == EINTR) continue;
            if (written <= 0) break;  // a closed pipe or full disk loses the rest, as any stream would
            done += static_cast<std::size_t>(written);
        }
        pending_.clear();
    }

    int fd_;
    std::string pending_;
};

}  // namespace

WideOutput& StandardOutput() {
    static FileDescriptorOutput output(STDOUT_FILENO);
    return output;
}

WideOutput& StandardError() {
    static FileDescriptorOutput output(STDERR_FILENO);
    return output;
}
