// The COM objects of the PulseAudio backend. The enumerator holds one
// snapshot of the server; every object it hands out shares that snapshot.
#pragma once

#include <memory>
#include <new>
#include <vector>

#include "platform/com_api.h"
#include "pulse_endpoint.h"

namespace platform::pulse {

// E_NOTFOUND, as Windows reports an endpoint it does not have.
inline constexpr HRESULT kNotFound = static_cast<HRESULT>(0x80070490u);

// Class factories for the table behind CoCreateInstance.
HRESULT CreateEnumerator(REFIID iid, void** object);
HRESULT CreatePolicyConfigVista(REFIID iid, void** object);
HRESULT CreatePolicyConfig(REFIID iid, void** object);

// Objects with one reference, owned by the caller.
IMMDeviceEnumerator* NewEnumerator(std::shared_ptr<const Snapshot> snapshot);
IMMDeviceCollection* NewCollection(std::vector<std::shared_ptr<const Endpoint>> endpoints);
IMMDevice* NewDevice(std::shared_ptr<const Endpoint> endpoint);
IPropertyStore* NewPropertyStore(std::shared_ptr<const Endpoint> endpoint);

// Hands `iid` of `object` to the caller and drops the creator's reference.
HRESULT HandOver(IUnknown* object, REFIID iid, void** result);

}  // namespace platform::pulse

namespace platform::pulse {

// Runs `body` (returning an HRESULT) so that no exception crosses a COM
// method: running out of memory is reported as E_OUTOFMEMORY.
template <class Body>
HRESULT Guarded(Body body) {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
}

}  // namespace platform::pulse
