#include "output/output_formatter_json.h"

#include <cstdint>
#include <string>

#include "text/wide_output.h"

namespace {

// A JSON string literal. Control characters are escaped so that the output
// always parses; everything else beyond ASCII is written as it is.
std::wstring JsonString(std::wstring_view value) {
    static const wchar_t hexDigits[] = L"0123456789abcdef";
    std::wstring quoted = L"\"";
    for (wchar_t character : value) {
        switch (character) {
        case L'"': quoted += L"\\\""; break;
        case L'\\': quoted += L"\\\\"; break;
        case L'\n': quoted += L"\\n"; break;
        case L'\r': quoted += L"\\r"; break;
        case L'\t': quoted += L"\\t"; break;
        case L'\b': quoted += L"\\b"; break;
        case L'\f': quoted += L"\\f"; break;
        default:
            const auto code = static_cast<std::uint32_t>(character);
            if (code < 0x20) {
                quoted += L"\\u00";
                quoted += hexDigits[code >> 4];
                quoted += hexDigits[code & 0xF];
            } else {
                quoted += character;
            }
        }
    }
    quoted += L'"';
    return quoted;
}

}  // namespace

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

void OutputFormatterJSON::WriteMemberPrefix(int field) {
    if (fieldCount > 0) {
        out.Write(L",");
        out.EndLine();
    }
    out.Write(L"    \"");
    out.Write(OutputFieldNames[field]);
    out.Write(L"\" : ");
}

void OutputFormatterJSON::WriteWideString(int field, std::wstring_view value) {
    WriteMemberPrefix(field);
    out.Write(JsonString(value));
    ++fieldCount;
}

void OutputFormatterJSON::WriteBool(int field, bool value) {
    WriteMemberPrefix(field);
    out.Write(value ? L"true" : L"false");
    ++fieldCount;
}

void OutputFormatterJSON::WriteNumber(int field, std::wstring_view decimalText) {
    WriteMemberPrefix(field);
    out.Write(decimalText);
    ++fieldCount;
}

void OutputFormatterJSON::WriteInt(int field, std::int32_t value) {
    WriteMemberPrefix(field);
    out.Write(SignedDecimalText(value));
    ++fieldCount;
}
