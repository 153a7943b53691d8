/*
 * Answers enumeration and default-endpoint queries from one machine snapshot that all the objects
 * it creates share. EnumAudioEndpoints gathers matching endpoint indexes in file order and wraps
 * them in a SimCollection. GetDefaultAudioEndpoint reads the defaults table by flow and role.
 * Every call checks the machine's faults after validating its arguments and before reading any
 * data.
 */
#include "sim_enumerator.h"

#include <vector>

#include "defsound/com_identifiers.h"
#include "sim_collection.h"
#include "sim_device.h"

namespace sim {

SimEnumerator::SimEnumerator(std::shared_ptr<const Machine> machine) : machine_(std::move(machine)) {
    Expose(DefSound::kIidMMDeviceEnumerator, static_cast<IMMDeviceEnumerator*>(this));
    Expose(platform::kIidRunnableObject, static_cast<IRunnableObject*>(this));
}

HRESULT SimEnumerator::EnumAudioEndpoints(EDataFlow flow, DWORD stateMask, IMMDeviceCollection** devices) {
    if (devices == nullptr) return E_POINTER;
    *devices = nullptr;
    // eAll is allowed here but not for defaults.
    if (flow < eRender || flow > eAll) return E_INVALIDARG;
    CallSite site;
    site.call = "IMMDeviceEnumerator::EnumAudioEndpoints";
    site.flow = flow;
    if (const Fault* fault = machine_->faults.Find(site)) return fault->returnsNull ? S_OK : fault->hr;
    return platform::Guarded([&] {
        std::vector<std::size_t> found;
        for (std::size_t i = 0; i < machine_->endpoints.size(); ++i) {
            const Endpoint& endpoint = machine_->endpoints[i];
            // The mask is tested against the reported state, so hidden endpoints match
            // DEVICE_STATE_DISABLED, and a zero mask matches nothing.
            if ((flow == eAll || endpoint.flow == flow) && (endpoint.ReportedState() & stateMask) != 0)
                found.push_back(i);
        }
        *devices = new SimCollection(machine_, flow, std::move(found));
        return S_OK;
    });
}

HRESULT SimEnumerator::GetDefaultAudioEndpoint(EDataFlow flow, ERole role, IMMDevice** device) {
    if (device == nullptr) return E_POINTER;
    *device = nullptr;
    // The defaults table is indexed [flow][role], so only eRender or eCapture with eConsole
    // through eCommunications may reach it.
    if ((flow != eRender && flow != eCapture) || role < eConsole || role > eCommunications) return E_INVALIDARG;
    const auto& slot = machine_->defaults[static_cast<std::size_t>(flow)][static_cast<std::size_t>(role)];
    CallSite site;
    site.call = "IMMDeviceEnumerator::GetDefaultAudioEndpoint";
    site.flow = flow;
    site.role = role;
    // The id is set only when a default exists, so id-filtered faults match the endpoint that
    // would be returned.
    if (slot) site.id = &machine_->endpoints[*slot].id;
    if (const Fault* fault = machine_->faults.Find(site)) return fault->returnsNull ? S_OK : fault->hr;
    // The fault check comes first, so a fault can replace even the not-found result.
    if (!slot) return kNotFound;
    return platform::Guarded([&] {
        // A default has no collection position, so "index" filters never match its calls.
        *device = new SimDevice(DeviceRef{machine_, *slot, std::nullopt});
        return S_OK;
    });
}

HRESULT SimEnumerator::Run(void*) {
    // Run reports whatever result the machine's faults give for this class name.
    return machine_->faults.RunResult("MMDeviceEnumerator");
}

}  // namespace sim
