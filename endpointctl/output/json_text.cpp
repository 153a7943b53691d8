#include "output/json_text.h"

#include <cstdint>

std::wstring JsonStringLiteral(std::wstring_view value) {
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
