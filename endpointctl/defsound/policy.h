// The policy service's change of a default endpoint.
#pragma once

#include <cstdint>
#include <string>

#include "defsound/endpoint_kinds.h"

namespace DefSound {

// Makes `id` the default endpoint of `role` through the policy service; its
// failures carry `traceCode` (creation) and `traceCode` + 1 (the call).
void ApplyDefaultEndpoint(const std::wstring& id, Role role, std::int32_t traceCode);

}  // namespace DefSound
