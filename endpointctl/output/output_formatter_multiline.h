// One labelled line per field, the labels padded to the longest one; an
// empty line between two records.
#pragma once

#include <cstdint>

#include "output/output_formatter.h"
#include "output/wide_text.h"

class OutputFormatterMultiline : public OutputFormatter {
public:
    explicit OutputFormatterMultiline(WideOutput& out) : out(out) {}

    void BeginOutput(bool single) override;
    void BeginDevice() override;
    void EndDevice() override;
    void EndOutput() override;
    void WriteWideString(const FieldColumn& field, std::wstring_view value) override;

private:
    void HandOn();

    WideOutput& out;
    WideText lines;  // of the record, not yet handed on
    std::int32_t deviceCount = 0;
};
