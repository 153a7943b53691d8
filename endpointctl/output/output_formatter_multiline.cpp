#include "output/output_formatter_multiline.h"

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

void OutputFormatterMultiline::BeginOutput(bool) { LabelWidth(); }

void OutputFormatterMultiline::BeginDevice() {
    ++deviceCount;
    if (deviceCount > 1) out.EndLine();
}

void OutputFormatterMultiline::WriteWideString(const FieldColumn& field, std::wstring_view value) {
    line.assign(field.label);
    if (line.size() < LabelWidth()) line.append(LabelWidth() - line.size(), L' ');
    line += L" : ";
    line += value;
    out.WriteLine(line);
}
