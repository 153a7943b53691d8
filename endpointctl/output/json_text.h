// JSON text shared by the JSON formatter and the event lines of `watch`.
#pragma once

#include <string>
#include <string_view>

// A JSON string literal, quotes included. Control characters are escaped so
// that the output always parses; everything else beyond ASCII is written as
// it is.
std::wstring JsonStringLiteral(std::wstring_view value);
