// The policy service's change of a default endpoint.
#pragma once

#include <cstdint>
#include <string>

#include "defsound/endpoint_kinds.h"

namespace DefSound {

// Makes `id` the default endpoint of `role` through the policy service; its
// failures carry TraceCode::CreatePolicyConfigVista and TraceCode::SetDefaultEndpoint.
void ApplyDefaultEndpoint(const std::wstring& id, Role role);

}  // namespace DefSound
