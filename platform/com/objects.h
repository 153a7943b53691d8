// The COM objects of the stand-in, written once over the audio system. Each
// New* returns an object with one reference, owned by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "core_audio/endpoint_volume.h"
#include "core_audio/policy_config.h"
#include "session.h"

namespace platform {

// CoCreateInstance's class table: REGDB_E_CLASSNOTREG for a class it lacks.
HRESULT CreateClassInstance(REFCLSID clsid, REFIID iid, void** object);

IMMDeviceEnumerator* NewEnumerator(Session session);
// `endpoints` index the snapshot's endpoints, in collection order; `flow` is
// the one asked for, eAll included.
IMMDeviceCollection* NewCollection(Session session, EDataFlow flow, std::vector<std::size_t> endpoints);

// One endpoint of a snapshot as a device knows it: which endpoint, and the
// collection position it was handed out at (none for a default endpoint).
struct DeviceRef {
    Session session;
    std::size_t endpoint = 0;
    std::optional<std::uint32_t> position;

    const Endpoint& Get() const { return session.snapshot->endpoints[endpoint]; }
    // The device's call `call`, described for the fault hook.
    CallSite Site(std::string_view call) const {
        CallSite site;
        site.call = call;
        site.index = position;
        site.id = &Get().id;
        site.flow = Get().flow;
        return site;
    }
    std::optional<InjectedFault> Fault(std::string_view call) const { return session.Fault(Site(call)); }
};

IMMDevice* NewDevice(DeviceRef device);
// What IMMDevice::Activate hands out for IAudioEndpointVolume.
CoreAudio::IAudioEndpointVolume* NewEndpointVolume(DeviceRef device);
IPropertyStore* NewPropertyStore(DeviceRef device);

CoreAudio::IPolicyConfigVista* NewPolicyConfigVista(Session session);
CoreAudio::IPolicyConfig* NewPolicyConfig(Session session);

}  // namespace platform
