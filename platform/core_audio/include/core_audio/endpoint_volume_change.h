// Not a Windows interface but this system's own: a change of an endpoint's
// level or mute made relative to the value where it is kept, so that changes
// made at the same time by other runs all count. The COM stand-in's endpoint
// volume offers it; Windows' does not, and there a change is worked out from
// the value read before it.
#pragma once

#include "core_audio/com_api.h"

namespace CoreAudio {

struct IEndpointVolumeChange : IUnknown {
    // Adds `delta` to the master level, keeping it within 0.0
    // and 1.0 (or the level as it was, when that was above 1.0). E_NOTIMPL:
    // the endpoint cannot, and the caller reads and sets instead.
    virtual HRESULT STDMETHODCALLTYPE ChangeMasterVolumeLevelScalar(float delta) = 0;
    // Mutes the endpoint if it is not muted, and unmutes it if it is.
    // E_NOTIMPL as above.
    virtual HRESULT STDMETHODCALLTYPE ToggleMute() = 0;

protected:
    ~IEndpointVolumeChange() = default;
};

// {6C1D3F0E-8B52-4E8D-9A0F-3E27C5B1D904}, made for this interface.
inline constexpr IID kIidEndpointVolumeChange = {
    0x6c1d3f0e, 0x8b52, 0x4e8d, {0x9a, 0x0f, 0x3e, 0x27, 0xc5, 0xb1, 0xd9, 0x04}};

}  // namespace CoreAudio
