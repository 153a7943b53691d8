// CPolicyConfigVista on a simulated machine: sets default endpoints and
// writes the change back to the machine file.
#pragma once

#include <memory>

#include "machine.h"
#include "platform/policy_objects.h"

namespace sim {

class SimPolicyVista final : public platform::PolicyConfigVistaObject<IRunnableObject> {
public:
    explicit SimPolicyVista(std::shared_ptr<Machine> machine);

    HRESULT STDMETHODCALLTYPE SetDefaultEndpoint(LPCWSTR endpointId, ERole role) override;
    HRESULT STDMETHODCALLTYPE Run(void* bindContext) override;

private:
    std::shared_ptr<Machine> machine_;
};

}  // namespace sim
