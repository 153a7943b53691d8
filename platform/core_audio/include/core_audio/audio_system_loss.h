// Off Windows the endpoints come from a server that can go away, which
// Windows' own audio service never does. The stand-in then asks the
// notification client for this interface of ours and, when the client has
// it, says that no notification will come any more. Windows never asks.
#pragma once

#include "core_audio/com_api.h"

namespace CoreAudio {

inline constexpr IID kIidAudioSystemLossListener = {
    0xEC13E0CF, 0xE9A5, 0x42D2, {0x93, 0x50, 0x78, 0x7E, 0xD3, 0xF3, 0xCB, 0x92}};

struct IAudioSystemLossListener : IUnknown {
    virtual HRESULT STDMETHODCALLTYPE OnAudioSystemLost(HRESULT hr) = 0;

protected:
    ~IAudioSystemLossListener() = default;
};

}  // namespace CoreAudio
