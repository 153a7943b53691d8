// JSON text shared by the JSON formatter and the event lines of `watch`.
#pragma once

#include <string>
#include <string_view>

class WideOutput;

// A JSON string literal, quotes included. Control characters are escaped so
// that the output always parses; everything else beyond ASCII is written as
// it is.
std::wstring JsonStringLiteral(std::wstring_view value);
// Whether the literal of `value` holds escapes: without any it is the value
// between quotes.
bool NeedsJsonEscape(std::wstring_view value);
