// UTF-8 <-> UTF-16 with the system converter: code page UTF-8, flags 0, so
// invalid input becomes U+FFFD the way Windows itself replaces it.
#include <windows.h>

#include <climits>

#include "text/text_conversion.h"

namespace {

// The converter takes int lengths; longer text goes through in pieces that
// never split a surrogate pair or a UTF-8 sequence.
constexpr std::size_t kPiece = INT_MAX / 4;

std::size_t WidePieceLength(std::wstring_view text) {
    if (text.size() <= kPiece) return text.size();
    std::size_t length = kPiece;
    if (text[length - 1] >= 0xD800 && text[length - 1] <= 0xDBFF) --length;
    return length;
}

std::size_t NarrowPieceLength(const char* text, std::size_t size) {
    if (size <= kPiece) return size;
    std::size_t length = kPiece;
    // Step back over continuation bytes to the start of a sequence.
    for (int i = 0; i < 3 && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80; ++i) --length;
    return length;
}

}  // namespace

std::string WideToUtf8(std::wstring_view text) {
    std::string result;
    while (!text.empty()) {
        const std::size_t piece = WidePieceLength(text);
        const int wideLength = static_cast<int>(piece);
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, nullptr, 0, nullptr, nullptr);
        if (bytes > 0) {
            const std::size_t start = result.size();
            result.resize(start + static_cast<std::size_t>(bytes));
            WideCharToMultiByte(CP_UTF8, 0, text.data(), wideLength, &result[start], bytes, nullptr, nullptr);
        }
        text.remove_prefix(piece);
    }
    return result;
}

std::wstring Utf8ToWide(const char* text, std::size_t length) {
    std::wstring result;
    while (length > 0) {
        const std::size_t piece = NarrowPieceLength(text, length);
        const int narrowLength = static_cast<int>(piece);
        const int units = MultiByteToWideChar(CP_UTF8, 0, text, narrowLength, nullptr, 0);
        if (units > 0) {
            const std::size_t start = result.size();
            result.resize(start + static_cast<std::size_t>(units));
            MultiByteToWideChar(CP_UTF8, 0, text, narrowLength, &result[start], units);
        }
        text += piece;
        length -= piece;
    }
    return result;
}
