/*
 * Both lookups read a fresh snapshot and move the matching endpoint out of it. kNotFound is
 * returned when the default slot is empty or no endpoint has the ID.
 */
#include "platform/audio_system.h"

namespace platform {

HRESULT AudioSystem::ReadDefaultEndpoint(EDataFlow flow, ERole role, Endpoint& endpoint) {
    Snapshot snapshot;
    const HRESULT hr = ReadEndpoints(flow, snapshot);
    if (FAILED(hr)) return hr;
    const auto& slot = snapshot.defaults[static_cast<std::size_t>(flow)][static_cast<std::size_t>(role)];
    if (!slot) return kNotFound;
    endpoint = std::move(snapshot.endpoints[*slot]);
    return S_OK;
}

HRESULT AudioSystem::ReadEndpoint(std::wstring_view id, Endpoint& endpoint) {
    Snapshot snapshot;
    const HRESULT hr = ReadEndpoints(eAll, snapshot);
    if (FAILED(hr)) return hr;
    for (Endpoint& candidate : snapshot.endpoints) {
        // IDs compare exactly, so a lookup that differs only in case is not found.
        if (candidate.id != id) continue;
        endpoint = std::move(candidate);
        return S_OK;
    }
    return kNotFound;
}

}  // namespace platform
