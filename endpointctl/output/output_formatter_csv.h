// Comma-separated values: a header from the first record's fields, then one
// line per record with its columns in their CSV order.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "output/output_formatter.h"

class OutputFormatterCSV : public OutputFormatter {
public:
    explicit OutputFormatterCSV(WideOutput& out) : out(out) {}

    void EndDevice() override;
    void WriteBool(const FieldColumn& field, bool value) override;
    void WriteWideString(const FieldColumn& field, std::wstring_view value) override;

private:
    struct CsvCell {
        FieldColumn field;
        std::wstring text;  // as the line holds it
    };

    void WriteHeader();
    void WriteRecord();

    WideOutput& out;
    std::vector<CsvCell> cells;  // of the record being written
    std::int32_t rowCount = 0;
};
