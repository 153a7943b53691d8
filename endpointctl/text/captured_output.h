// For tests: a wide output that keeps what is written to it, lines ended by
// '\n', so that a test compares it with the text expected.
#pragma once

#include <string>
#include <string_view>

#include "text/wide_output.h"

class CapturedOutput : public WideOutput {
public:
    void Write(std::wstring_view piece) override { text += piece; }
    void EndLine() override { text += L'\n'; }
    std::wstring text;
};
