#include "defsound/audio_session.h"

#include <cstddef>
#include <initializer_list>

#include "core_audio/com_api.h"

namespace DefSound {

std::wstring ProcessImageName(std::uint32_t processId) {
    if (processId == 0) return {};
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, 0, processId);
    if (process == nullptr) return {};
    // Most paths fit in MAX_PATH; only when one does not is it asked again
    // with room for the longest Windows has (32767 characters), since
    // clearing that much for each of many sessions costs more than the rest
    // of the listing.
    std::wstring path;
    BOOL read = 0;
    for (const std::size_t room : {std::size_t{261}, std::size_t{32768}}) {
        path.assign(room, L'\0');
        DWORD size = static_cast<DWORD>(path.size());
        read = QueryFullProcessImageNameW(process, 0, path.data(), &size);
        if (read) {
            path.resize(size);
            break;
        }
    }
    CloseHandle(process);
    if (!read) return {};
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace DefSound
