// Name-based UUIDs (version 5): the same name in the same namespace always
// gives the same UUID, which is what makes endpoint GUIDs stable.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::pulse {

using Uuid = std::array<std::uint8_t, 16>;

// The namespace of endpoint GUIDs on this backend, chosen once for it.
extern const Uuid kEndpointGuidNamespace;

Uuid NameBasedUuid(const Uuid& nameSpace, std::string_view name);

// The length of "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
inline constexpr std::size_t kBracedUuidLength = 38;

// Writes `uuid` from `to` as the property store holds it: braced, in
// upper-case hexadecimal, kBracedUuidLength characters.
void FormatBracedUpper(const Uuid& uuid, wchar_t* to);

// Writes the AudioEndpoint_GUID text of an endpoint with this (UTF-8) ID
// from `to`, as FormatBracedUpper does.
void WriteEndpointGuid(std::string_view endpointId, wchar_t* to);

}  // namespace platform::pulse
