// The simulated machine's "faults" list as the fault hook the COM objects
// consult before each call.
#pragma once

#include <memory>
#include <mutex>

#include "machine.h"
#include "platform/fault_hook.h"

namespace sim {

class MachineFaultHook final : public platform::FaultHook {
public:
    // Asks `machine` (its faults as they are at each call) under `mutex`,
    // which guards it against a watch that reads the file again.
    MachineFaultHook(std::shared_ptr<const Machine> machine, std::mutex& mutex)
        : machine_(std::move(machine)), mutex_(mutex) {}

    std::optional<platform::InjectedFault> Before(const platform::CallSite& site) const override;

private:
    std::shared_ptr<const Machine> machine_;
    std::mutex& mutex_;
};

}  // namespace sim
