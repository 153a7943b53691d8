// The two changes the policy service makes: the default endpoint of a role,
// and an endpoint's visibility. A policy object lives for one call.
#include "defsound/checkpoints.h"
#include "defsound/com_create.h"
#include "core_audio/identifiers.h"
#include "defsound/com_ptr.h"
#include "defsound/device.h"
#include "defsound/errors.h"
#include "defsound/policy.h"
#include "core_audio/policy_config.h"

namespace DefSound {

// Creates a policy object for this one call and passes the role through unchanged as an ERole;
// creation and the call each throw with their own trace code.
void ApplyDefaultEndpoint(const std::wstring& id, Role role) {
    ComPtr<CoreAudio::IPolicyConfigVista> policy;
    HRESULT hr = CreateComObject(CoreAudio::kClsidPolicyConfigVista, CoreAudio::kIidPolicyConfigVista, policy);
    if (FAILED(hr))
        throw CError(L"Create instance of CPolicyConfigVista failed", hr, TraceCode::CreatePolicyConfigVista);
    hr = policy->SetDefaultEndpoint(id.c_str(), static_cast<ERole>(role));
    if (FAILED(hr))
        throw CError(CallFailedMessage(L"IPolicyConfigVista::SetDefaultEndpoint", L"(...)"), hr,
                     TraceCode::SetDefaultEndpoint);
}

void CDevice::SetDefault(Role role) const {
    // The state must equal StateActive exactly; the check comes before any policy object is
    // created, so a non-active device never reaches the policy service.
    if (state != StateActive) throw CNotActiveError(L"Device is not in active state", state);
    ApplyDefaultEndpoint(id, role);
}

// Unlike SetDefault, this makes no check of the device state, and both of its errors carry trace
// code 0.
void CDevice::SetVisibility(bool visible) const {
    ComPtr<CoreAudio::IPolicyConfig> policy;
    HRESULT hr = CreateComObject(CoreAudio::kClsidPolicyConfig, CoreAudio::kIidPolicyConfig, policy);
    if (FAILED(hr)) throw CError(L"Create instance of CPolicyConfig failed", hr, 0);
    hr = policy->SetEndpointVisibility(id.c_str(), visible ? 1 : 0);
    if (FAILED(hr)) throw CError(CallFailedMessage(L"IPolicyConfig::SetEndpointVisibility", L"(...)"), hr, 0);
}

}  // namespace DefSound
