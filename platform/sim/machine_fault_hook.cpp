#include "machine_fault_hook.h"

#include "property_names.h"

namespace sim {

std::optional<platform::InjectedFault> MachineFaultHook::Before(const platform::CallSite& call) const {
    std::lock_guard<std::mutex> lock(mutex_);
    if (machine_->faults.empty()) return std::nullopt;
    CallSite site;
    site.call = call.call;
    site.index = call.index;
    site.id = call.id;
    if (call.key != nullptr) site.key = PropertyNameOf(*call.key);
    site.flow = call.flow;
    site.role = call.role;
    site.className = call.className;
    site.sessionId = call.sessionId;
    // A policy call names an endpoint by ID alone; "flow" filters it by that
    // endpoint's flow, when the machine has it.
    if (!site.flow && site.id != nullptr) {
        if (const auto index = machine_->FindEndpoint(*site.id)) site.flow = machine_->endpoints[*index].flow;
    }
    const Fault* fault = machine_->faults.Find(site);
    if (fault == nullptr) return std::nullopt;
    return platform::InjectedFault{fault->hr, fault->returnsNull};
}

}  // namespace sim
