// The COM objects of the PulseAudio backend. The enumerator holds one
// snapshot of the server; every object it hands out shares that snapshot.
#pragma once

#include <memory>
#include <vector>

#include "platform/com_object.h"
#include "pulse_endpoint.h"

namespace platform::pulse {

// Class factories for the table behind CoCreateInstance.
HRESULT CreateEnumerator(REFIID iid, void** object);
HRESULT CreatePolicyConfigVista(REFIID iid, void** object);
HRESULT CreatePolicyConfig(REFIID iid, void** object);

// Objects with one reference, owned by the caller.
IMMDeviceEnumerator* NewEnumerator(std::shared_ptr<const Snapshot> snapshot);
IMMDeviceCollection* NewCollection(std::vector<std::shared_ptr<const Endpoint>> endpoints);
IMMDevice* NewDevice(std::shared_ptr<const Endpoint> endpoint);
IPropertyStore* NewPropertyStore(std::shared_ptr<const Endpoint> endpoint);

}  // namespace platform::pulse
