#include "machine_update.h"

#include <cmath>
#include <cstdint>
#include <new>
#include <string>
#include <utility>

#include "machine_writer.h"

namespace sim {

namespace {

using Json = nlohmann::ordered_json;

HRESULT WriteBack(Machine& machine, Json document) {
    try {
        const std::string text = document.dump(2) + "\n";
        const HRESULT hr = ReplaceFileAtomically(machine.path, text);
        if (FAILED(hr)) return hr;
        machine.document = std::move(document);
        return S_OK;
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (const nlohmann::json::exception&) {
        return E_FAIL;
    }
}

}  // namespace

HRESULT UpdateDefaultEndpoint(Machine& machine, std::size_t index, int role) {
    const Endpoint& endpoint = machine.endpoints[index];
    const auto flow = static_cast<std::size_t>(endpoint.flow);
    auto& slot = machine.defaults[flow][static_cast<std::size_t>(role)];
    if (slot == index) return S_OK;
    return platform::Guarded([&] {
        Json document = machine.document;
        document["defaults"][FlowName(endpoint.flow)][RoleName(role)] = endpoint.idUtf8;
        const HRESULT hr = WriteBack(machine, std::move(document));
        if (SUCCEEDED(hr)) slot = index;
        return hr;
    });
}

HRESULT UpdateVisibility(Machine& machine, std::size_t index, bool visible) {
    Endpoint& endpoint = machine.endpoints[index];
    if (endpoint.visible == visible) return S_OK;
    return platform::Guarded([&] {
        Json document = machine.document;
        document["endpoints"][index]["visible"] = visible;
        const HRESULT hr = WriteBack(machine, std::move(document));
        if (SUCCEEDED(hr)) endpoint.visible = visible;
        return hr;
    });
}

HRESULT UpdateLevel(Machine& machine, std::size_t index, float level) {
    Endpoint& endpoint = machine.endpoints[index];
    // Hundredths of a percent, so that the file holds 33.33 rather than the
    // float's 33.33000183105469; a whole number stays whole.
    const auto hundredths = static_cast<std::int64_t>(std::llround(static_cast<double>(level) * 10000.0));
    if (std::llround(static_cast<double>(endpoint.level) * 10000.0) == hundredths) return S_OK;
    return platform::Guarded([&] {
        Json document = machine.document;
        Json& volume = document["endpoints"][index]["volume"];
        if (hundredths % 100 == 0)
            volume = hundredths / 100;
        else
            volume = static_cast<double>(hundredths) / 100.0;
        const HRESULT hr = WriteBack(machine, std::move(document));
        if (SUCCEEDED(hr)) endpoint.level = static_cast<float>(static_cast<double>(hundredths) / 10000.0);
        return hr;
    });
}

HRESULT UpdateMute(Machine& machine, std::size_t index, bool muted) {
    Endpoint& endpoint = machine.endpoints[index];
    if (endpoint.muted == muted) return S_OK;
    return platform::Guarded([&] {
        Json document = machine.document;
        document["endpoints"][index]["muted"] = muted;
        const HRESULT hr = WriteBack(machine, std::move(document));
        if (SUCCEEDED(hr)) endpoint.muted = muted;
        return hr;
    });
}

}  // namespace sim
