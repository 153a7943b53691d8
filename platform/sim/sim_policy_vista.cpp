/*
 * Sets default endpoints on a simulated machine. SetDefaultEndpoint checks its arguments and looks
 * up the endpoint. A matching fault can decide the result; otherwise it passes the change to
 * UpdateDefaultEndpoint inside platform::Guarded. Run returns the machine's fault result for
 * CPolicyConfigVista.
 */
#include "sim_policy_vista.h"

#include <string>

#include "defsound/com_identifiers.h"
#include "machine_update.h"

namespace sim {

SimPolicyVista::SimPolicyVista(std::shared_ptr<Machine> machine) : machine_(std::move(machine)) {
    Expose(DefSound::kIidPolicyConfigVista, static_cast<DefSound::IPolicyConfigVista*>(this));
    Expose(platform::kIidRunnableObject, static_cast<IRunnableObject*>(this));
}

HRESULT SimPolicyVista::SetDefaultEndpoint(LPCWSTR endpointId, ERole role) {
    if (endpointId == nullptr) return E_POINTER;
    if (role < eConsole || role > eCommunications) return E_INVALIDARG;
    return platform::Guarded([&] {
        const std::wstring id(endpointId);
        const auto index = machine_->FindEndpoint(id);
        CallSite site;
        site.call = "IPolicyConfigVista::SetDefaultEndpoint";
        site.id = &id;
        site.role = role;
        if (index) site.flow = machine_->endpoints[*index].flow;
        // Checked before the not-found case, so a fault can answer even for an ID the machine
        // lacks.
        if (const Fault* fault = machine_->faults.Find(site)) return fault->hr;
        if (!index) return kNotFound;
        return UpdateDefaultEndpoint(*machine_, *index, role);
    });
}

HRESULT SimPolicyVista::Run(void*) {
    return machine_->faults.RunResult("CPolicyConfigVista");
}

}  // namespace sim
