// The wide standard streams on POSIX: text is encoded to UTF-8 by us and
// written as bytes, so no C library locale is involved.
//
// A line end flushes at once on a terminal, where a person watches the
// lines arrive. To a file or pipe the bytes are the same but gathered into
// few writes, as C's stdio does, since a long listing otherwise costs one
// system call a line. Standard output is flushed before anything goes to
// standard error, so the two keep their order when they share a file.
#include <unistd.h>

#include <cstddef>
#include <string_view>

#include "text/descriptor_writer_posix.h"
#include "text/wide_output.h"
#include "platform/utf8.h"

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;

class FileDescriptorOutput final : public WideOutput {
public:
    FileDescriptorOutput(int fd, bool flushEveryLine, FileDescriptorOutput* flushBefore)
        : writer_(fd), flushEveryLine_(flushEveryLine || ::isatty(fd) == 1), flushBefore_(flushBefore) {}

    // Encoded straight into the buffer: the many short pieces of a listing
    // cost no allocation and no copy of their own.
    void Write(std::wstring_view text) override {
        while (!text.empty()) {
            const std::size_t room = (kBufferSize - used_) / platform::kMaxUtf8BytesPerWideChar;
            if (room == 0) {
                Flush();
                continue;
            }
            const std::wstring_view piece = text.substr(0, room);
            used_ = static_cast<std::size_t>(platform::EncodeUtf8Into(piece, buffer_ + used_) - buffer_);
            text.remove_prefix(piece.size());
        }
    }

    void WriteLine(std::wstring_view text) override {
        Write(text);
        EndLine();
    }

    // A line end adds '\n' and, on a terminal, flushes: only there do the
    // lines need to go one by one.
    void WriteLines(std::wstring_view text) override {
        if (flushEveryLine_) {
            WideOutput::WriteLines(text);
        } else {
            Write(text);
        }
    }

    void EndLine() override {
        if (used_ == kBufferSize) Flush();
        buffer_[used_++] = '\n';
        if (flushEveryLine_) Flush();
    }

    void Flush() override {
        if (flushBefore_ != nullptr) flushBefore_->Flush();
        // After a failure what is gathered is dropped: it cannot arrive whole.
        (void)writer_.WriteAll(buffer_, used_);
        used_ = 0;
    }

    std::wstring Failure() const override { return writer_.Failure(); }

    ~FileDescriptorOutput() override { Flush(); }

private:
    DescriptorWriter writer_;
    bool flushEveryLine_;
    FileDescriptorOutput* flushBefore_;
    std::size_t used_ = 0;
    char buffer_[kBufferSize];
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
