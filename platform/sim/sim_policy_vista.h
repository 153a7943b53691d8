// CPolicyConfigVista on a simulated machine: sets default endpoints and
// writes the change back to the machine file.
#pragma once

#include <memory>

#include "defsound/policy_config.h"
#include "machine.h"
#include "platform/com_object.h"

namespace sim {

class SimPolicyVista final : public platform::ComObject<DefSound::IPolicyConfigVista, IRunnableObject> {
public:
    explicit SimPolicyVista(std::shared_ptr<Machine> machine);

    HRESULT STDMETHODCALLTYPE SetDefaultEndpoint(LPCWSTR endpointId, ERole role) override;
    HRESULT STDMETHODCALLTYPE Run(void* bindContext) override;

    // Methods the endpoint layer never calls.
    HRESULT STDMETHODCALLTYPE Unused1() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused2() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused3() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused4() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused5() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused6() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused7() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused8() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Unused9() override { return E_NOTIMPL; }

private:
    std::shared_ptr<Machine> machine_;
};

}  // namespace sim
