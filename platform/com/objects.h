// The COM objects of the stand-in, written once over the audio system. Each
// New* returns an object with one reference, owned by the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core_audio/audio_session.h"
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
    std::optional<InjectedFault> Fault(std::string_view call) const {
        return session.FaultAt([&] { return Site(call); });
    }
};

IMMDevice* NewDevice(DeviceRef device);
// What IMMDevice::Activate hands out for IAudioEndpointVolume.
CoreAudio::IAudioEndpointVolume* NewEndpointVolume(DeviceRef device);
// IPropertyStore::GetValue of `device`.
HRESULT ReadPropertyValue(const DeviceRef& device, REFPROPERTYKEY key, PROPVARIANT* value);
// What IMMDevice::Activate hands out for IAudioSessionManager2.
CoreAudio::IAudioSessionManager2* NewSessionManager(DeviceRef device);

// One audio session of a device, at position `position` of `sessions`.
struct AudioSessionRef {
    DeviceRef device;
    std::shared_ptr<const std::vector<AudioSession>> sessions;
    std::size_t position = 0;

    const AudioSession& Get() const { return (*sessions)[position]; }
    std::optional<InjectedFault> Fault(std::string_view call) const {
        CallSite site = device.Site(call);
        site.index = static_cast<std::uint32_t>(position);
        site.sessionId = &Get().id;
        return device.session.Fault(site);
    }
};
CoreAudio::IAudioSessionControl2* NewSessionControl(AudioSessionRef session);

// Remembers the image name of a process that plays or records, for
// QueryFullProcessImageNameW.
void RememberProcess(DWORD processId, const std::wstring& imageName);

CoreAudio::IPolicyConfigVista* NewPolicyConfigVista(Session session);
CoreAudio::IPolicyConfig* NewPolicyConfig(Session session);

}  // namespace platform
