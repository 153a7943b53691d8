// The wide standard streams. Everything endpointctl writes itself goes
// through these: UTF-8 bytes on files and pipes, the right characters on a
// terminal or console. A line end is a newline followed by a flush.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

class WideOutput {
public:
    virtual ~WideOutput() = default;
    virtual void Write(std::wstring_view text) = 0;
    virtual void EndLine() = 0;
    // Hands everything written so far on at once, for lines that a reader
    // waits for (a file or pipe otherwise gathers them).
    virtual void Flush() {}
    // Why some of what was written did not arrive (a full disk, a closed
    // descriptor, a reader that stopped reading); empty while all of it did.
    // After a failure the rest is dropped.
    virtual std::wstring Failure() const { return {}; }
};

WideOutput& StandardOutput();
WideOutput& StandardError();

// A stream that cannot take more makes its writer wait, but not for ever:
// after AbandonBlockedOutput (callable from any thread, a stop request's) or
// past the deadline, a write that would wait fails instead, and the run
// ends at once. A write that need not wait still goes out.
void AbandonBlockedOutput();
void AbandonBlockedOutputAfter(std::chrono::steady_clock::time_point deadline);
