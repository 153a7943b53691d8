// The formatter family: the abstract interface with its default operations,
// and creation from a format value. What a record holds and in which order
// comes from its field table (record_fields.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "defsound/endpoint_kinds.h"
#include "output/output_options.h"

class WideOutput;

// One printed column of a record kind: its label, and its place among the
// record's CSV columns, which need not be the order the fields are written in.
struct FieldColumn {
    std::wstring_view label;
    int position;
};

class OutputFormatter {
public:
    virtual ~OutputFormatter() = default;
    virtual void BeginOutput(bool single);
    virtual void BeginDevice();
    virtual void EndDevice();
    virtual void EndOutput();
    virtual void WriteStateFlags(const FieldColumn& field, std::uint32_t state);
    virtual void WriteFlow(const FieldColumn& field, DefSound::Flow flow);
    virtual void WriteUnsigned(const FieldColumn& field, std::uint64_t value);
    virtual void WriteBool(const FieldColumn& field, bool value);
    // A number given as its decimal text; written as text unless the format
    // has numbers of its own.
    virtual void WriteNumber(const FieldColumn& field, std::wstring_view decimalText);
    virtual void WriteWideString(const FieldColumn& field, std::wstring_view value) = 0;
};

// A new formatter writing to `out` (the standard output by default); none
// for a value outside the enumeration.
std::unique_ptr<OutputFormatter> CreateOutputFormatter(OutputFormat format);
std::unique_ptr<OutputFormatter> CreateOutputFormatter(OutputFormat format, WideOutput& out);

// Plain decimal text: most significant digit first, no leading zeros, no
// grouping, "-" before a negative value.
std::wstring UnsignedDecimalText(std::uint64_t value);
// The same text as UnsignedDecimalText, held in place rather than in a string.
class UnsignedDigits {
public:
    explicit UnsignedDigits(std::uint64_t value) {
        do {
            digits_[--start_] = static_cast<wchar_t>(L'0' + value % 10);
            value /= 10;
        } while (value != 0);
    }
    std::wstring_view View() const { return std::wstring_view(digits_ + start_, kMaxDigits - start_); }

private:
    static constexpr std::size_t kMaxDigits = 20;  // 18446744073709551615
    wchar_t digits_[kMaxDigits];
    std::size_t start_ = kMaxDigits;
};
std::wstring SignedDecimalText(std::int64_t value);
