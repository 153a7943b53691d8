/*
 * Writes each value alone, with a line end before every value except the first.
 */
#include "output/output_formatter_raw.h"

#include "text/wide_output.h"

void OutputFormatterRaw::WriteWideString(const FieldColumn&, std::wstring_view value) {
    if (valueCount > 0) out.EndLine();
    out.Write(value);
    ++valueCount;
}
