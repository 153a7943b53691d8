#include "platform/utf8.h"

#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

char* Put(char32_t c, char* to) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
        *to++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *to++ = static_cast<char>(0xC0 | (c >> 6));
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *to++ = static_cast<char>(0xE0 | (c >> 12));
        *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *to++ = static_cast<char>(0xF0 | (c >> 18));
        *to++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *to++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *to++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return to;
}

// Widens the ASCII at the start of `text` to `to`, in blocks of eight
// bytes, and tells how many it took; 0 where that cannot be done fast.
std::size_t WidenAsciiBlocks([[maybe_unused]] std::string_view text, [[maybe_unused]] wchar_t* to) {
#if defined(__SSE2__)
    if constexpr (sizeof(wchar_t) == 4) {
        const __m128i zero = _mm_setzero_si128();
        std::size_t done = 0;
        while (text.size() - done >= 8) {
            const __m128i bytes = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(text.data() + done));
            if (_mm_movemask_epi8(bytes) != 0) break;  // a byte beyond ASCII
            const __m128i halves = _mm_unpacklo_epi8(bytes, zero);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done), _mm_unpacklo_epi16(halves, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done + 4), _mm_unpackhi_epi16(halves, zero));
            done += 8;
        }
        return done;
    }
#endif
    return 0;
}

// Writes the wide form of `text` from `to`, which has room for one
// character per byte; returns the end.
wchar_t* DecodeInto(std::string_view text, wchar_t* to) {
    const std::size_t n = text.size();
    // Nearly every text is ASCII.
    std::size_t i = WidenAsciiBlocks(text, to);
    to += i;
    while (i < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            *to++ = static_cast<wchar_t>(lead);
            ++i;
            continue;
        }
        std::size_t length = 0;
        char32_t c = 0;
        char32_t minimum = 0;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2, c = lead & 0x1F, minimum = 0x80;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3, c = lead & 0x0F, minimum = 0x800;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4, c = lead & 0x07, minimum = 0x10000;
        }
        // Take the longest valid prefix; one U+FFFD stands for each maximal bad part.
        std::size_t taken = 1;
        bool valid = length != 0;
        for (; valid && taken < length; ++taken) {
            if (i + taken >= n || !IsContinuation(static_cast<unsigned char>(text[i + taken]))) {
                valid = false;
                break;
            }
            c = (c << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
            // Reject overlong forms and surrogates as early as the second byte shows them.
            if (taken == 1) {
                const auto second = static_cast<unsigned char>(text[i + 1]);
                if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) ||
                    (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second > 0x8F)) {
                    valid = false;
                    break;
                }
            }
        }
        if (valid && c >= minimum) {
            if constexpr (sizeof(wchar_t) == 2) {
                if (c >= 0x10000) {
                    c -= 0x10000;
                    *to++ = static_cast<wchar_t>(0xD800 + (c >> 10));
                    *to++ = static_cast<wchar_t>(0xDC00 + (c & 0x3FF));
                } else {
                    *to++ = static_cast<wchar_t>(c);
                }
            } else {
                *to++ = static_cast<wchar_t>(c);
            }
            i += length;
        } else {
            *to++ = static_cast<wchar_t>(kReplacement);
            i += taken == 0 ? 1 : taken;
        }
    }
    return to;
}

}  // namespace

void AppendDecodedUtf8(std::string_view text, std::wstring& out) {
    // A short text, as nearly all are, is decoded on the stack and then
    // appended: room made in the string first is filled with zeros first.
    constexpr std::size_t kOnStack = 256;
    if (text.size() <= kOnStack) {
        wchar_t decoded[kOnStack];
        out.append(decoded, static_cast<std::size_t>(DecodeInto(text, decoded) - decoded));
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + text.size());
    const auto length = static_cast<std::size_t>(DecodeInto(text, out.data() + start) - out.data());
    if (length != out.size()) out.resize(length);
}

std::wstring DecodeUtf8(std::string_view text) {
    std::wstring out;
    AppendDecodedUtf8(text, out);
    return out;
}

namespace {

// Narrows the ASCII at the start of `text` to `to`, in blocks of sixteen
// characters and then of eight, and tells how many it took; 0 where that
// cannot be done fast.
std::size_t NarrowAsciiBlocks([[maybe_unused]] std::wstring_view text, [[maybe_unused]] char* to) {
#if defined(__SSE2__)
    if constexpr (sizeof(wchar_t) == 4) {
        const __m128i high = _mm_set1_epi32(~0x7F);
        const auto load = [&text](std::size_t at) {
            return _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        };
        std::size_t done = 0;
        while (text.size() - done >= 16) {
            const __m128i a = load(done), b = load(done + 4), c = load(done + 8), d = load(done + 12);
            const __m128i beyond = _mm_and_si128(_mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d)), high);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(beyond, _mm_setzero_si128())) != 0xFFFF) break;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + done),
                             _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d)));
            done += 16;
        }
        while (text.size() - done >= 8) {
            const __m128i first = load(done), second = load(done + 4);
            const __m128i beyond = _mm_and_si128(_mm_or_si128(first, second), high);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(beyond, _mm_setzero_si128())) != 0xFFFF) break;
            const __m128i words = _mm_packs_epi32(first, second);
            _mm_storel_epi64(reinterpret_cast<__m128i*>(to + done), _mm_packus_epi16(words, words));
            done += 8;
        }
        return done;
    }
#endif
    return 0;
}

}  // namespace

char* EncodeUtf8Into(std::wstring_view text, char* to) {
    const std::size_t n = text.size();
    std::size_t i = 0;
    while (i < n) {
        // Nearly all of what is written is ASCII.
        const std::size_t ascii = NarrowAsciiBlocks(text.substr(i), to);
        to += ascii;
        i += ascii;
        // The rest one by one, up to the first character beyond ASCII.
        while (i < n) {
            char32_t c = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i++]));
            if (c < 0x80) {
                *to++ = static_cast<char>(c);
                continue;
            }
            if constexpr (sizeof(wchar_t) == 2) {
                if (c >= 0xD800 && c <= 0xDBFF && i < n) {
                    const char32_t low = static_cast<char32_t>(static_cast<std::uint16_t>(text[i]));
                    if (low >= 0xDC00 && low <= 0xDFFF) {
                        c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                        ++i;
                    }
                }
            }
            to = Put(c, to);
            break;
        }
    }
    return to;
}

std::string EncodeUtf8(std::wstring_view text) {
    std::string out(text.size() * kMaxUtf8BytesPerWideChar, '\0');
    out.resize(static_cast<std::size_t>(EncodeUtf8Into(text, out.data()) - out.data()));
    return out;
}

}  // namespace platform
