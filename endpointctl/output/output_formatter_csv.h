// Comma-separated values: a header from the first record's fields, then one
// line per record with its columns in field number order.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <variant>

#include "output/output_formatter.h"

class OutputFormatterCSV : public OutputFormatter {
public:
    explicit OutputFormatterCSV(WideOutput& out) : out(out) {}

    void EndDevice() override;
    void WriteInt(int field, std::int32_t value) override;
    void WriteBool(int field, bool value) override;
    void WriteWideString(int field, std::wstring_view value) override;

private:
    struct CsvCell {
        bool set = false;
        std::variant<bool, std::int32_t, std::wstring> value;
    };

    void WriteHeader();
    void WriteRecord();

    WideOutput& out;
    std::array<CsvCell, kOutputFieldCount> cells{};
    std::int32_t rowCount = 0;
};
