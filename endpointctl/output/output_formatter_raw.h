// Values only, one per line, nothing between records and no line end after
// the last value, so a single field of a single record is just that value.
#pragma once

#include <cstdint>

#include "output/output_formatter.h"

class OutputFormatterRaw : public OutputFormatter {
public:
    explicit OutputFormatterRaw(WideOutput& out) : out(out) {}

    void WriteWideString(const FieldColumn& field, std::wstring_view value) override;

private:
    WideOutput& out;
    std::int32_t valueCount = 0;
};
