/*
 * Holds the formatter defaults: every typed write turns its value into text and passes it to
 * WriteWideString, which each format must supply, while the begin and end hooks do nothing. A
 * format overrides only what it spells differently, such as CSV's booleans or JSON's bare numbers.
 * CreateOutputFormatter chooses the concrete class from the format value and records the choice in
 * the trace.
 */
#include "output/output_formatter.h"

#include <string>

#include "defsound/endpoint_kinds.h"
#include "defsound/trace.h"
#include "text/text_conversion.h"
#include "text/wide_output.h"
#include "output/output_formatter_csv.h"
#include "output/output_formatter_json.h"
#include "output/output_formatter_multiline.h"
#include "output/output_formatter_raw.h"

using DefSound::Checkpoint;
using DefSound::WriteTrace;

std::wstring UnsignedDecimalText(std::uint64_t value) { return std::wstring(UnsignedDigits(value).View()); }

std::wstring SignedDecimalText(std::int64_t value) {
    // Worked case: INT64_MIN cast to unsigned is 2^63, and 0 minus that is again 2^63, giving
    // "-9223372036854775808"; negating the signed value would overflow instead.
    if (value >= 0) return UnsignedDecimalText(static_cast<std::uint64_t>(value));
    // Negating in unsigned arithmetic keeps the lowest value representable.
    return L"-" + UnsignedDecimalText(0 - static_cast<std::uint64_t>(value));
}

// Empty defaults, so that formats without framing (Raw) need no overrides.
void OutputFormatter::BeginOutput(bool) {}
void OutputFormatter::BeginDevice() {}
void OutputFormatter::EndDevice() {}
void OutputFormatter::EndOutput() {}

void OutputFormatter::WriteStateFlags(const FieldColumn& field, std::uint32_t state) {
    WriteWideString(field, DefSound::StateFlagsText(state));
}

void OutputFormatter::WriteFlow(const FieldColumn& field, DefSound::Flow flow) {
    const wchar_t* name = DefSound::FlowName(flow);
    // Endpoints only report known flows; anything else is shown as its number.
    if (name == nullptr) {
        // Cast to a signed int so that a flow of -3 is written as "-3".
        WriteWideString(field, SignedDecimalText(static_cast<std::int32_t>(flow)));
        return;
    }
    WriteWideString(field, name);
}

void OutputFormatter::WriteUnsigned(const FieldColumn& field, std::uint64_t value) {
    WriteWideString(field, UnsignedDecimalText(value));
}

void OutputFormatter::WriteBool(const FieldColumn& field, bool value) {
    // CSV overrides this to write 1 and 0.
    WriteWideString(field, value ? L"true" : L"false");
}

void OutputFormatter::WriteNumber(const FieldColumn& field, std::wstring_view decimalText) {
    // Written as plain text here; JSON overrides it to write the number without quotes, e.g. 12.5.
    WriteWideString(field, decimalText);
}

std::unique_ptr<OutputFormatter> CreateOutputFormatter(OutputFormat format) {
    // Writes to the standard output.
    return CreateOutputFormatter(format, StandardOutput());
}

std::unique_ptr<OutputFormatter> CreateOutputFormatter(OutputFormat format, WideOutput& out) {
    WriteTrace(Checkpoint::FormatterChoosing);
    switch (format) {
    case Multiline:
        WriteTrace(Checkpoint::FormatterMultiline);
        return std::make_unique<OutputFormatterMultiline>(out);
    case Raw:
        WriteTrace(Checkpoint::FormatterRaw);
        return std::make_unique<OutputFormatterRaw>(out);
    case CSV:
        WriteTrace(Checkpoint::FormatterCsv);
        return std::make_unique<OutputFormatterCSV>(out);
    case JSON:
        WriteTrace(Checkpoint::FormatterJson);
        return std::make_unique<OutputFormatterJSON>(out);
    default:
        // Callers must check for null; nothing has been written at that point.
        WriteTrace(Checkpoint::FormatterNone);
        return nullptr;
    }
}
