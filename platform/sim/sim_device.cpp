/*
 * Presents one endpoint of the machine as IMMDevice and IMMEndpoint through a DeviceRef. Each
 * method first asks the ref for a fault under its own call name and only then reads the endpoint,
 * so a fault wins over real data. The property store it opens shares the same ref, and so the same
 * machine snapshot.
 */
#include "sim_device.h"


#include "defsound/com_identifiers.h"
#include "sim_property_store.h"

namespace sim {

SimDevice::SimDevice(DeviceRef device) : device_(std::move(device)) {
    Expose(DefSound::kIidMMDevice, static_cast<IMMDevice*>(this));
    Expose(DefSound::kIidMMEndpoint, static_cast<IMMEndpoint*>(this));
}

HRESULT SimDevice::QueryInterface(REFIID iid, void** object) {
    if (object == nullptr) return E_POINTER;
    // Only the IMMEndpoint query looks for a fault; IUnknown and IMMDevice queries go straight to
    // the base class.
    if (iid == DefSound::kIidMMEndpoint) {
        if (const Fault* fault = device_.FindFault("IMMDevice::QueryInterface")) {
            *object = nullptr;
            return fault->returnsNull ? S_OK : fault->hr;
        }
    }
    // Any other iid is left to the base class; the tests expect E_NOINTERFACE with the out pointer
    // cleared.
    return ComObject::QueryInterface(iid, object);
}

// The access mode is ignored: every store is read-only over the snapshot.
HRESULT SimDevice::OpenPropertyStore(DWORD, IPropertyStore** store) {
    if (store == nullptr) return E_POINTER;
    *store = nullptr;
    if (const Fault* fault = device_.FindFault("IMMDevice::OpenPropertyStore"))
        return fault->returnsNull ? S_OK : fault->hr;
    return platform::Guarded([&] {
        *store = new SimPropertyStore(device_);
        return S_OK;
    });
}

HRESULT SimDevice::GetId(LPWSTR* id) {
    if (id == nullptr) return E_POINTER;
    *id = nullptr;
    if (const Fault* fault = device_.FindFault("IMMDevice::GetId")) return fault->returnsNull ? S_OK : fault->hr;
    *id = platform::CoTaskStringCopy(device_.Get().id);
    // The copy is the only step here that can fail by itself, and a null copy becomes
    // E_OUTOFMEMORY.
    return *id == nullptr ? E_OUTOFMEMORY : S_OK;
}

HRESULT SimDevice::GetState(DWORD* state) {
    if (state == nullptr) return E_POINTER;
    if (const Fault* fault = device_.FindFault("IMMDevice::GetState")) return fault->hr;
    *state = device_.Get().ReportedState();
    return S_OK;
}

HRESULT SimDevice::GetDataFlow(EDataFlow* flow) {
    if (flow == nullptr) return E_POINTER;
    if (const Fault* fault = device_.FindFault("IMMEndpoint::GetDataFlow")) return fault->hr;
    *flow = device_.Get().flow;
    return S_OK;
}

}  // namespace sim
