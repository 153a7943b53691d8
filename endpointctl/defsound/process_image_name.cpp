#include "defsound/audio_session.h"

#include <cstddef>
#include <iterator>
#include <memory>

#include "core_audio/com_api.h"

namespace DefSound {

namespace {

// The file name at the end of a path.
std::wstring FileNameOf(std::wstring_view path) {
    std::size_t start = path.size();
    while (start > 0 && path[start - 1] != L'\\' && path[start - 1] != L'/') --start;
    return std::wstring(path.substr(start));
}

}  // namespace

std::wstring ProcessImageName(std::uint32_t processId) {
    if (processId == 0) return {};
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, 0, processId);
    if (process == nullptr) return {};
    // Most paths fit in MAX_PATH, asked for in room on the stack; only when
    // one does not is it asked again with room for the longest Windows has
    // (32767 characters), since making and clearing that much (or even a
    // heap block of MAX_PATH) for each of many sessions costs more than the
    // rest of the listing.
    std::wstring name;
    wchar_t path[261];
    DWORD size = static_cast<DWORD>(std::size(path));
    if (QueryFullProcessImageNameW(process, 0, path, &size)) {
        name = FileNameOf(std::wstring_view(path, size));
    } else {
        constexpr DWORD kLongest = 32768;
        const auto longPath = std::make_unique<wchar_t[]>(kLongest);
        size = kLongest;
        if (QueryFullProcessImageNameW(process, 0, longPath.get(), &size))
            name = FileNameOf(std::wstring_view(longPath.get(), size));
    }
    CloseHandle(process);
    return name;
}

}  // namespace DefSound
