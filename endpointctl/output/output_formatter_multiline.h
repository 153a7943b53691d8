// One labelled line per field, the labels padded to the longest one; an
// empty line between two records.
#pragma once

#include <cstdint>
#include <string>

#include "output/output_formatter.h"

class OutputFormatterMultiline : public OutputFormatter {
public:
    explicit OutputFormatterMultiline(WideOutput& out) : out(out) {}

    void BeginOutput(bool single) override;
    void BeginDevice() override;
    void WriteWideString(const FieldColumn& field, std::wstring_view value) override;

private:
    WideOutput& out;
    std::wstring line;  // kept, so that its room serves every line
    std::int32_t deviceCount = 0;
};
