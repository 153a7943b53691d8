// Writes bytes to a descriptor that someone else reads: all of them, or a
// reason why not. A short write is continued, an interrupted one retried, and
// a descriptor that cannot take more is waited on (also one left in
// non-blocking mode by whoever handed it to us) until it can, or until the
// wait is abandoned (see AbandonBlockedOutput).
#pragma once

#include <cstddef>
#include <string>

class DescriptorWriter {
public:
    explicit DescriptorWriter(int fd) : fd_(fd) {}
    DescriptorWriter(const DescriptorWriter&) = delete;
    DescriptorWriter& operator=(const DescriptorWriter&) = delete;
    ~DescriptorWriter();

    // False once anything failed; then nothing more is written.
    bool WriteAll(const char* data, std::size_t size);
    // Empty while nothing failed.
    std::wstring Failure() const;

private:
    enum class Mode { Unknown, Plain, WaitFirst, RetryLater };
    void ChooseMode();
    bool WaitUntilWritable(int fd);

    int fd_;
    int ownFd_ = -1;  // our own non-blocking opening of a pipe, when there is one
    Mode mode_ = Mode::Unknown;
    int error_ = 0;   // errno of the failure, or kAbandoned
};
