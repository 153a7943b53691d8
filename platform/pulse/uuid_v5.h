// Name-based UUIDs (version 5): the same name in the same namespace always
// gives the same UUID, which is what makes endpoint GUIDs stable.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform::pulse {

using Uuid = std::array<std::uint8_t, 16>;

// The namespace of endpoint GUIDs on this backend, chosen once for it.
extern const Uuid kEndpointGuidNamespace;

Uuid NameBasedUuid(const Uuid& nameSpace, std::string_view name);

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper-case hexadecimal, as the
// property store holds it.
std::wstring FormatBracedUpper(const Uuid& uuid);

// The AudioEndpoint_GUID text of an endpoint with this (UTF-8) ID.
std::wstring EndpointGuid(std::string_view endpointId);

}  // namespace platform::pulse
