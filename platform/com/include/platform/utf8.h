// UTF-8 <-> wide text for the stand-in platform, where wchar_t holds UTF-32.
// Invalid sequences (and lone surrogates) become U+FFFD; nothing is cut short.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

std::wstring DecodeUtf8(std::string_view text);
// Appends the wide form of `text` to `to`. It takes at most one wide
// character per byte of `text` (a four-byte sequence gives a surrogate
// pair where wchar_t is 16 bits), so reserving the byte count is enough.
void AppendDecodedUtf8(std::string_view text, std::wstring& to);
std::string EncodeUtf8(std::wstring_view text);
// The most bytes one wide character takes in UTF-8.
inline constexpr std::size_t kMaxUtf8BytesPerWideChar = 4;
// Writes the UTF-8 form of `text` from `to`, which has room for
// kMaxUtf8BytesPerWideChar bytes per character of `text`; returns the end.
char* EncodeUtf8Into(std::wstring_view text, char* to);

}  // namespace platform
