// The endpoint layer's failures. Thrown by value, caught by const reference
// only at the entry point, which turns `code` into the exit status.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace DefSound {

struct CError {
    CError(std::wstring message, std::int32_t code, std::int32_t traceCode)
        : message(std::move(message)), code(code), traceCode(traceCode) {}

    std::wstring message;
    std::int32_t code;       // HRESULT of the failed call, or a device state
    std::int32_t traceCode;  // 0: no checkpoint names the failure
};

// An endpoint that is not active was asked to become a default; `code` is its state.
struct CNotActiveError : CError {
    CNotActiveError(std::wstring message, std::uint32_t state)
        : CError(std::move(message), static_cast<std::int32_t>(state), 0) {}
};

// E_NOTFOUND: the audio system has no endpoint by the ID asked for, as when
// one listed a moment ago has gone since.
inline constexpr std::int32_t kEndpointNotFound = static_cast<std::int32_t>(0x80070490u);

// "Call " + call + arguments + " failed"
std::wstring CallFailedMessage(std::wstring_view call, std::wstring_view arguments);

}  // namespace DefSound
