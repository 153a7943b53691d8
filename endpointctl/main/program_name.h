#pragma once

#include <string_view>

// The stem of argv[0] as Windows reads a path: after any drive or root and
// the last slash or backslash, cut at the first colon (a stream suffix),
// without the extension. "C:\tools\endpointctl.exe" gives "endpointctl".
std::wstring_view ProgramStem(std::wstring_view path);
