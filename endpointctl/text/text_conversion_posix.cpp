// On POSIX wide text is UTF-32; the stand-in platform's codec converts.
#include "text/text_conversion.h"

#include "platform/utf8.h"

std::string WideToUtf8(std::wstring_view text) {
    if (text.empty()) return {};
    return platform::EncodeUtf8(text);
}

std::wstring Utf8ToWide(const char* text, std::size_t length) {
    if (length == 0) return {};
    return platform::DecodeUtf8(std::string_view(text, length));
}
