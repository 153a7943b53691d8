#include "output/output_formatter_multiline.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "output/device_fields.h"
#include "text/wide_output.h"

namespace {

// Every record kind pads its labels to the device record's longest,
// DefaultCommunications, so that the listings of all commands line up alike.
std::size_t LabelWidth() {
    static const std::size_t width = DeviceLabelWidth();
    return width;
}

}  // namespace

// A record's lines are gathered and handed on at its end, unless a value
// holds a line break: that is written as it is, not as a line end.

void OutputFormatterMultiline::BeginOutput(bool) { LabelWidth(); }

void OutputFormatterMultiline::BeginDevice() {
    ++deviceCount;
    if (deviceCount > 1) lines.Add(L'\n');
}

void OutputFormatterMultiline::EndDevice() { HandOn(); }

void OutputFormatterMultiline::EndOutput() { HandOn(); }

void OutputFormatterMultiline::HandOn() {
    out.WriteLines(lines.View());
    lines.Clear();
}

void OutputFormatterMultiline::WriteWideString(const FieldColumn& field, std::wstring_view value) {
    static constexpr wchar_t kSpaces[] = L"                                ";
    lines.Add(field.label);
    for (std::size_t width = field.label.size(); width < LabelWidth();) {
        const std::size_t padding = std::min(LabelWidth() - width, std::size(kSpaces) - 1);
        lines.Add(std::wstring_view(kSpaces, padding));
        width += padding;
    }
    lines.Add(L" : ");
    if (value.find(L'\n') == std::wstring_view::npos) {
        lines.Add(value);
        lines.Add(L'\n');
        return;
    }
    HandOn();
    out.WriteLine(value);
}
