// Conversions between the command line's UTF-8 and the wide text of the
// endpoint layer and formatters. Invalid input becomes U+FFFD; never throws
// for bad text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

std::string WideToUtf8(std::wstring_view text);
std::wstring Utf8ToWide(const char* text, std::size_t length);
inline std::wstring Utf8ToWide(std::string_view text) { return Utf8ToWide(text.data(), text.size()); }
