// JSON: an array of objects for a list, a bare object for one selected
// record; one member per field, in the order the fields arrive.
#pragma once

#include <cstdint>

#include "output/output_formatter.h"
#include "output/wide_text.h"

class OutputFormatterJSON : public OutputFormatter {
public:
    explicit OutputFormatterJSON(WideOutput& out) : out(out) {}

    void BeginOutput(bool single) override;
    void BeginDevice() override;
    void EndDevice() override;
    void EndOutput() override;
    void WriteUnsigned(const FieldColumn& field, std::uint64_t value) override;
    void WriteBool(const FieldColumn& field, bool value) override;
    void WriteNumber(const FieldColumn& field, std::wstring_view decimalText) override;
    void WriteWideString(const FieldColumn& field, std::wstring_view value) override;

private:
    void BeginMember(const FieldColumn& field);

    WideOutput& out;
    WideText text;  // what is not yet handed on
    bool single = false;
    std::int32_t deviceCount = 0;
    std::int32_t fieldCount = 0;
};
