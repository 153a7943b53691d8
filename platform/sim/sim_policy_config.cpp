/*
 * Changes one endpoint's visibility on a machine it shares with its creator, and passes the change
 * to UpdateVisibility. The endpoint is looked up before the fault check so that faults can filter
 * on its flow. Run reports the machine's run result for this class.
 */
#include "sim_policy_config.h"

#include <string>

#include "defsound/com_identifiers.h"
#include "machine_update.h"

namespace sim {

SimPolicyConfig::SimPolicyConfig(std::shared_ptr<Machine> machine) : machine_(std::move(machine)) {
    Expose(DefSound::kIidPolicyConfig, static_cast<DefSound::IPolicyConfig*>(this));
    Expose(platform::kIidRunnableObject, static_cast<IRunnableObject*>(this));
}

HRESULT SimPolicyConfig::SetEndpointVisibility(LPCWSTR endpointId, int visible) {
    if (endpointId == nullptr) return E_POINTER;
    return platform::Guarded([&] {
        const std::wstring id(endpointId);
        const auto index = machine_->FindEndpoint(id);
        CallSite site;
        site.call = "IPolicyConfig::SetEndpointVisibility";
        // The id is always set, even when the endpoint is unknown, so id faults also match IDs the
        // machine lacks.
        site.id = &id;
        if (index) site.flow = machine_->endpoints[*index].flow;
        // Faults here only return their hr; there is no null-success form.
        if (const Fault* fault = machine_->faults.Find(site)) return fault->hr;
        if (!index) return kNotFound;
        return UpdateVisibility(*machine_, *index, visible != 0);
    });
}

HRESULT SimPolicyConfig::Run(void*) {
    return machine_->faults.RunResult("CPolicyConfig");
}

}  // namespace sim
