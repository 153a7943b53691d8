// CPolicyConfig on a simulated machine: shows and hides endpoints and writes
// the change back to the machine file.
#pragma once

#include <memory>

#include "machine.h"
#include "platform/policy_objects.h"

namespace sim {

class SimPolicyConfig final : public platform::PolicyConfigObject<IRunnableObject> {
public:
    explicit SimPolicyConfig(std::shared_ptr<Machine> machine);

    // Any non-zero `visible` shows the endpoint, as a Windows BOOL would.
    HRESULT STDMETHODCALLTYPE SetEndpointVisibility(LPCWSTR endpointId, int visible) override;
    HRESULT STDMETHODCALLTYPE Run(void* bindContext) override;

private:
    std::shared_ptr<Machine> machine_;
};

}  // namespace sim
