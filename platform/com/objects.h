// The COM objects of the stand-in, written once over the audio system. Each
// New* returns an object with one reference, owned by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core_audio/endpoint_volume.h"
#include "core_audio/policy_config.h"
#include "session.h"

namespace platform {

// CoCreateInstance's class table: REGDB_E_CLASSNOTREG for a class it lacks.
HRESULT CreateClassInstance(REFCLSID clsid, REFIID iid, void** object);

IMMDeviceEnumerator* NewEnumerator(Session session);
// `endpoints` index the endpoints of `snapshot`, in collection order; `flow`
// is the one asked for, eAll included.
IMMDeviceCollection* NewCollection(Session session, std::shared_ptr<const Snapshot> snapshot, EDataFlow flow,
                                   std::vector<std::size_t> endpoints);

// One endpoint as a device knows it: the read it came from, which endpoint of
// it, and the collection position it was handed out at (none for a default
// endpoint or one found by ID).
struct DeviceRef {
    Session session;
    std::shared_ptr<const Snapshot> snapshot;
    std::size_t endpoint = 0;
    std::optional<std::uint32_t> position;

    // A device of the one endpoint read alone.
    static DeviceRef Alone(Session session, Endpoint endpoint) {
        auto read = std::make_shared<Snapshot>();
        read->endpoints.push_back(std::move(endpoint));
        return DeviceRef{std::move(session), std::move(read), 0, std::nullopt};
    }

    const Endpoint& Get() const { return snapshot->endpoints[endpoint]; }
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
