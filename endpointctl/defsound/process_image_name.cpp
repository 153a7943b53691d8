#include "defsound/audio_session.h"

#include "core_audio/com_api.h"

namespace DefSound {

std::wstring ProcessImageName(std::uint32_t processId) {
    if (processId == 0) return {};
    HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, 0, processId);
    if (process == nullptr) return {};
    // Long paths may exceed MAX_PATH; 32767 characters is the longest Windows has.
    std::wstring path(32768, L'\0');
    DWORD size = static_cast<DWORD>(path.size());
    const BOOL read = QueryFullProcessImageNameW(process, 0, path.data(), &size);
    CloseHandle(process);
    if (!read) return {};
    path.resize(size);
    const auto slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace DefSound
