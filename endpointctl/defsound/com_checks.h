// How the endpoint layer turns a failed COM call into its error.
#pragma once

#include <cstdint>

#include "core_audio/com_api.h"
#include "defsound/errors.h"

namespace DefSound {

// A call that reports success but leaves its interface null has failed too.
// The holder is read here, after the call in the first argument has filled
// it: the order in which arguments are evaluated is unspecified.
template <class Holder>
HRESULT Checked(HRESULT hr, const Holder& result) {
    return SUCCEEDED(hr) && result.Get() == nullptr ? E_POINTER : hr;
}

inline void ThrowIfFailed(HRESULT hr, const wchar_t* call, std::int32_t traceCode) {
    if (FAILED(hr)) throw CError(CallFailedMessage(call, L"(...)"), hr, traceCode);
}

}  // namespace DefSound
