// The wide standard streams. Everything endpointctl writes itself goes
// through these: UTF-8 bytes on files and pipes, the right characters on a
// terminal or console. A line end is a newline followed by a flush.
#pragma once

#include <string_view>

class WideOutput {
public:
    virtual ~WideOutput() = default;
    virtual void Write(std::wstring_view text) = 0;
    virtual void EndLine() = 0;
    // Hands everything written so far on at once, for lines that a reader
    // waits for (a file or pipe otherwise gathers them).
    virtual void Flush() {}
};

WideOutput& StandardOutput();
WideOutput& StandardError();
