/*
 * Gathers each record's text in `text` and hands it to WriteLines when the record ends.
 * BeginOutput decides between a list, wrapped in "[" and "]", and a single bare object. A comma
 * comes before every record and member except the first, tracked by deviceCount and fieldCount.
 */
#include "output/output_formatter_json.h"

#include <cstdint>
#include <string>

#include "output/json_text.h"
#include "text/wide_output.h"

// The text of a record is gathered, line ends included, and handed on whole
// at the record's end; it is the same text as line by line.

void OutputFormatterJSON::BeginOutput(bool singleRecord) {
    single = singleRecord;
    // The "[" stays in `text` and goes out together with the first record.
    if (!single) text.Add(L"[\n");
}

void OutputFormatterJSON::BeginDevice() {
    if (deviceCount > 0) text.Add(L",\n");
    text.Add(L"{\n");
    ++deviceCount;
}

void OutputFormatterJSON::EndDevice() {
    // No line end is added here: the next record's ",\n" or the closing "\n]\n" finishes the line.
    text.Add(L"\n}");
    out.WriteLines(text.View());
    text.Clear();
    // Reset so that the next record's first member gets no leading comma.
    fieldCount = 0;
}

void OutputFormatterJSON::EndOutput() {
    if (!single) text.Add(L"\n]\n");
    out.WriteLines(text.View());
    text.Clear();
}

void OutputFormatterJSON::BeginMember(const FieldColumn& field) {
    if (fieldCount > 0) text.Add(L",\n");
    text.Add(L"    \"");
    text.Add(field.label);
    text.Add(L"\" : ");
    ++fieldCount;
}

void OutputFormatterJSON::WriteWideString(const FieldColumn& field, std::wstring_view value) {
    BeginMember(field);
    // When nothing needs escaping, the value is copied between quotes without building a string.
    if (NeedsJsonEscape(value)) {
        text.Add(JsonStringLiteral(value));
        return;
    }
    text.Add(L'"');
    text.Add(value);
    text.Add(L'"');
}

void OutputFormatterJSON::WriteUnsigned(const FieldColumn& field, std::uint64_t value) {
    BeginMember(field);
    // Quoted on purpose, so UINT64_MAX is written as "18446744073709551615" in quotes.
    text.Add(L'"');
    text.Add(UnsignedDigits(value).View());
    text.Add(L'"');
}

void OutputFormatterJSON::WriteBool(const FieldColumn& field, bool value) {
    BeginMember(field);
    if (value) {
        text.Add(L"true");
    } else {
        text.Add(L"false");
    }
}

void OutputFormatterJSON::WriteNumber(const FieldColumn& field, std::wstring_view decimalText) {
    BeginMember(field);
    text.Add(decimalText);
}
