#include "output/json_text.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
    std::size_t i = 0;
#if defined(__SSE2__)
    // Eight, then four characters at a time where they are 32 bits wide (not
    // on Windows). A negative one compares below the space and is sent the
    // slow way, which tells it right.
    if constexpr (sizeof(wchar_t) == 4) {
        const __m128i space = _mm_set1_epi32(0x20);
        const __m128i quote = _mm_set1_epi32(L'"');
        const __m128i backslash = _mm_set1_epi32(L'\\');
        const auto special = [&](std::size_t at) {
            const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(value.data() + at));
            return _mm_or_si128(_mm_cmplt_epi32(four, space),
                                _mm_or_si128(_mm_cmpeq_epi32(four, quote), _mm_cmpeq_epi32(four, backslash)));
        };
        for (; value.size() - i >= 8; i += 8)
            if (_mm_movemask_epi8(_mm_or_si128(special(i), special(i + 4))) != 0) return true;
        for (; value.size() - i >= 4; i += 4)
            if (_mm_movemask_epi8(special(i)) != 0) return true;
    }
#endif
    for (; i < value.size(); ++i) {
        if (NeedsEscape(value[i])) return true;
    }
    return false;
}

std::wstring JsonStringLiteral(std::wstring_view value) {
    std::wstring quoted;
    quoted.reserve(value.size() + 2);
    EmitJsonStringLiteral(value, [&quoted](std::wstring_view piece) { quoted += piece; });
    return quoted;
}
