// The simulated machine's "faults" list as the fault hook the COM objects
// consult before each call.
#pragma once

#include <memory>

#include "machine.h"
#include "platform/fault_hook.h"

namespace sim {

class MachineFaultHook final : public platform::FaultHook {
public:
    explicit MachineFaultHook(std::shared_ptr<const Machine> machine) : machine_(std::move(machine)) {}

    std::optional<platform::InjectedFault> Before(const platform::CallSite& site) const override;

private:
    std::shared_ptr<const Machine> machine_;
};

}  // namespace sim
