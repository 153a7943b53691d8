#include "uuid_v5.h"

#include <uuid/uuid.h>

namespace platform::pulse {

// 2c5801df-8fd2-478b-8552-ed2d941f2c80, a random UUID of our own.
const Uuid kEndpointGuidNamespace = {0x2c, 0x58, 0x01, 0xdf, 0x8f, 0xd2, 0x47, 0x8b,
                                     0x85, 0x52, 0xed, 0x2d, 0x94, 0x1f, 0x2c, 0x80};

Uuid NameBasedUuid(const Uuid& nameSpace, std::string_view name) {
    Uuid uuid{};
    uuid_generate_sha1(uuid.data(), nameSpace.data(), name.data(), name.size());
    return uuid;
}

std::string FormatBracedUpper(const Uuid& uuid) {
    char text[37];  // 36 characters and the terminator
    uuid_unparse_upper(uuid.data(), text);
    return "{" + std::string(text) + "}";
}

std::string EndpointGuid(std::string_view endpointId) {
    return FormatBracedUpper(NameBasedUuid(kEndpointGuidNamespace, endpointId));
}

}  // namespace platform::pulse
