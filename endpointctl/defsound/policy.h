#pragma once

#include <cstdint>
#include <string>

namespace DefSound {

// Makes `id` the default endpoint of `role` through the policy service; its
// failures carry `traceCode` (creation) and `traceCode` + 1 (the call).
void ApplyDefaultEndpoint(const std::wstring& id, std::int32_t role, std::int32_t traceCode);

}  // namespace DefSound
