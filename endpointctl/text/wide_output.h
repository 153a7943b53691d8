// The wide standard streams. Everything endpointctl writes itself goes
// through these: UTF-8 bytes on files and pipes, the right characters on a
// terminal or console. A line end is a newline followed by a flush.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

class WideOutput {
public:
    virtual ~WideOutput() = default;
    virtual void Write(std::wstring_view text) = 0;
    virtual void EndLine() = 0;
    // Write(text) and EndLine() in one call, for writers that make whole lines.
    virtual void WriteLine(std::wstring_view text) {
        Write(text);
        EndLine();
    }
    // Several lines at once, for text in which '\n' can only be a line end:
    // each '\n' is an EndLine, and what follows the last one is written
    // without one.
    virtual void WriteLines(std::wstring_view text) {
        for (std::size_t end = text.find(L'\n'); end != std::wstring_view::npos; end = text.find(L'\n')) {
            WriteLine(text.substr(0, end));
            text.remove_prefix(end + 1);
        }
        if (!text.empty()) Write(text);
    }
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
