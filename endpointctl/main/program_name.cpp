#include "main/program_name.h"

std::wstring_view ProgramStem(std::wstring_view path) {
    // A drive letter with its colon is a root name, not part of the file name.
    if (path.size() >= 2 && path[1] == L':' &&
        ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z')))
        path.remove_prefix(2);
    const auto separator = path.find_last_of(L"\\/");
    if (separator != std::wstring_view::npos) path.remove_prefix(separator + 1);
    const auto colon = path.find(L':');
    if (colon != std::wstring_view::npos) path = path.substr(0, colon);
    if (path == L"." || path == L"..") return path;
    const auto dot = path.find_last_of(L'.');
    if (dot != std::wstring_view::npos && dot != 0) path = path.substr(0, dot);
    return path;
}
