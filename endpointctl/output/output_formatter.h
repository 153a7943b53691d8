// The formatter family: the abstract interface with its default operations,
// creation from a format value, and the device writer that turns one
// endpoint record into the field writes that --fields and --singlestate select.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "defsound/device.h"
#include "output/output_options.h"

class WideOutput;

// Labels of the output fields, by field number: 0 to 13 for `get`, 14
// Volume and 15 Muted for `volume`, and 16 to 25 for `sessions`, numbered in
// the order of its columns.
inline constexpr int kOutputFieldCount = 26;
extern const wchar_t* const OutputFieldNames[kOutputFieldCount];

class OutputFormatter {
public:
    virtual ~OutputFormatter() = default;
    virtual void BeginOutput(bool single);
    virtual void BeginDevice();
    virtual void EndDevice();
    virtual void EndOutput();
    virtual void WriteStateFlags(int field, std::uint32_t state);
    virtual void WriteFlow(int field, DefSound::Flow flow);
    virtual void WriteUnsigned(int field, std::uint64_t value);
    virtual void WriteSigned(int field, std::int64_t value);
    virtual void WriteInt(int field, std::int32_t value);
    virtual void WriteBool(int field, bool value);
    // A number given as its decimal text; written as text unless the format
    // has numbers of its own.
    virtual void WriteNumber(int field, std::wstring_view decimalText);
    virtual void WriteString(int field, std::string_view value);
    virtual void WriteWideString(int field, std::wstring_view value) = 0;
};

// A new formatter writing to `out` (the standard output by default); none
// for a value outside the enumeration.
std::unique_ptr<OutputFormatter> CreateOutputFormatter(OutputFormat format);
std::unique_ptr<OutputFormatter> CreateOutputFormatter(OutputFormat format, WideOutput& out);

// Plain decimal text: most significant digit first, no leading zeros, no
// grouping, "-" before a negative value.
std::wstring UnsignedDecimalText(std::uint64_t value);
std::wstring SignedDecimalText(std::int64_t value);

// Writes one endpoint record, at position `index` of its list, through the
// formatter: the fields that `options` select, always in the same order.
void WriteDevice(const DefSound::CDevice& device, std::uint64_t index, const OutputOptions& options,
                 OutputFormatter& formatter);
