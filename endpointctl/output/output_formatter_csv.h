// Comma-separated values: a header from the first record's fields, then one
// line per record with its columns in their CSV order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "output/output_formatter.h"
#include "output/wide_text.h"

class OutputFormatterCSV : public OutputFormatter {
public:
    explicit OutputFormatterCSV(WideOutput& out) : out(out) {}

    void EndDevice() override;
    void WriteBool(const FieldColumn& field, bool value) override;
    void WriteWideString(const FieldColumn& field, std::wstring_view value) override;

private:
    struct CsvCell {
        FieldColumn field;
        std::size_t start;  // of its text, as the line holds it, in `cellText`
        std::size_t length;
    };

    void WriteHeader();
    void WriteRecord();

    WideOutput& out;
    // Of the record being written; the room is kept for the next records.
    std::vector<CsvCell> cells;
    WideText cellText;
    WideText line;
    std::int32_t rowCount = 0;
};
