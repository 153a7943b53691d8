#include "output/output_formatter_json.h"

#include <cstdint>
#include <string>

#include "output/json_text.h"
#include "text/wide_output.h"

void OutputFormatterJSON::BeginOutput(bool singleRecord) {
    single = singleRecord;
    if (!single) {
        out.Write(L"[");
        out.EndLine();
    }
}

void OutputFormatterJSON::BeginDevice() {
    if (deviceCount > 0) {
        out.Write(L",");
        out.EndLine();
    }
    out.Write(L"{");
    out.EndLine();
    ++deviceCount;
}

void OutputFormatterJSON::EndDevice() {
    out.EndLine();
    out.Write(L"}");
    fieldCount = 0;
}

void OutputFormatterJSON::EndOutput() {
    if (single) return;
    out.EndLine();
    out.Write(L"]");
    out.EndLine();
}

void OutputFormatterJSON::WriteMemberPrefix(const FieldColumn& field) {
    if (fieldCount > 0) {
        out.Write(L",");
        out.EndLine();
    }
    out.Write(L"    \"");
    out.Write(field.label);
    out.Write(L"\" : ");
}

void OutputFormatterJSON::WriteWideString(const FieldColumn& field, std::wstring_view value) {
    WriteMemberPrefix(field);
    WriteJsonStringLiteral(out, value);
    ++fieldCount;
}

void OutputFormatterJSON::WriteBool(const FieldColumn& field, bool value) {
    WriteMemberPrefix(field);
    out.Write(value ? L"true" : L"false");
    ++fieldCount;
}

void OutputFormatterJSON::WriteNumber(const FieldColumn& field, std::wstring_view decimalText) {
    WriteMemberPrefix(field);
    out.Write(decimalText);
    ++fieldCount;
}
