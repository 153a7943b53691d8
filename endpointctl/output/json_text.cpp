#include "output/json_text.h"

#include <cstdint>

namespace {

bool NeedsEscape(wchar_t character) {
    return static_cast<std::uint32_t>(character) < 0x20 || character == L'"' || character == L'\\';
}

// Hands `emit` the literal in pieces: the runs of characters that stand for
// themselves, as they are, and each escape between them.
template <class Emit>
void EmitJsonStringLiteral(std::wstring_view value, Emit&& emit) {
    static const wchar_t hexDigits[] = L"0123456789abcdef";
    emit(L"\"");
    std::size_t start = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const wchar_t character = value[i];
        const auto code = static_cast<std::uint32_t>(character);
        if (!NeedsEscape(character)) continue;
        if (i > start) emit(value.substr(start, i - start));
        start = i + 1;
        switch (character) {
        case L'"': emit(L"\\\""); break;
        case L'\\': emit(L"\\\\"); break;
        case L'\n': emit(L"\\n"); break;
        case L'\r': emit(L"\\r"); break;
        case L'\t': emit(L"\\t"); break;
        case L'\b': emit(L"\\b"); break;
        case L'\f': emit(L"\\f"); break;
        default: {
            const wchar_t escape[] = {L'\\', L'u', L'0', L'0', hexDigits[code >> 4], hexDigits[code & 0xF]};
            emit(std::wstring_view(escape, 6));
        }
        }
    }
    if (value.size() > start) emit(value.substr(start));
    emit(L"\"");
}

}  // namespace

bool NeedsJsonEscape(std::wstring_view value) {
    bool escaped = false;
    for (const wchar_t character : value) escaped |= NeedsEscape(character);
    return escaped;
}

std::wstring JsonStringLiteral(std::wstring_view value) {
    std::wstring quoted;
    quoted.reserve(value.size() + 2);
    EmitJsonStringLiteral(value, [&quoted](std::wstring_view piece) { quoted += piece; });
    return quoted;
}
