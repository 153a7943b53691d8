#include "output/output_formatter_multiline.h"

#include <algorithm>
#include <string>

#include "text/wide_output.h"

namespace {

// Width of the longest label; the same for every formatter of the process.
std::size_t LabelWidth() {
    static const std::size_t width = [] {
        std::size_t longest = 0;
        for (const wchar_t* label : OutputFieldNames) longest = std::max(longest, std::wstring_view(label).size());
        return longest;
    }();
    return width;
}

}  // namespace

void OutputFormatterMultiline::BeginOutput(bool) { LabelWidth(); }

void OutputFormatterMultiline::BeginDevice() {
    ++deviceCount;
    if (deviceCount > 1) out.EndLine();
}

void OutputFormatterMultiline::WriteWideString(int field, std::wstring_view value) {
    std::wstring_view label = OutputFieldNames[field];
    std::wstring line(label);
    if (line.size() < LabelWidth()) line.append(LabelWidth() - line.size(), L' ');
    line += L" : ";
    out.Write(line);
    out.Write(value);
    out.EndLine();
}
