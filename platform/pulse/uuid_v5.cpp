#include "uuid_v5.h"

#include "sha1.h"

namespace platform::pulse {

// 2c5801df-8fd2-478b-8552-ed2d941f2c80, a random UUID of our own.
const Uuid kEndpointGuidNamespace = {0x2c, 0x58, 0x01, 0xdf, 0x8f, 0xd2, 0x47, 0x8b,
                                     0x85, 0x52, 0xed, 0x2d, 0x94, 0x1f, 0x2c, 0x80};

// RFC 4122, 4.3: the first 16 bytes of the SHA-1 of the namespace and the
// name, with the version (5) and the variant (10xx) written over their bits.
Uuid NameBasedUuid(const Uuid& nameSpace, std::string_view name) {
    Sha1 hash;
    hash.Add(nameSpace.data(), nameSpace.size());
    hash.Add(name);
    const Sha1Digest digest = hash.Finish();
    Uuid uuid;
    for (std::size_t i = 0; i < uuid.size(); ++i) uuid[i] = digest[i];
    uuid[6] = static_cast<std::uint8_t>((uuid[6] & 0x0F) | 0x50);
    uuid[8] = static_cast<std::uint8_t>((uuid[8] & 0x3F) | 0x80);
    return uuid;
}

void FormatBracedUpper(const Uuid& uuid, wchar_t* to) {
    constexpr char kDigits[] = "0123456789ABCDEF";
    // Where each byte's two digits go in {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}.
    constexpr std::uint8_t kAt[16] = {1, 3, 5, 7, 10, 12, 15, 17, 20, 22, 25, 27, 29, 31, 33, 35};
    to[0] = L'{';
    to[9] = to[14] = to[19] = to[24] = L'-';
    to[37] = L'}';
    for (std::size_t i = 0; i < uuid.size(); ++i) {
        to[kAt[i]] = static_cast<wchar_t>(kDigits[uuid[i] >> 4]);
        to[kAt[i] + 1] = static_cast<wchar_t>(kDigits[uuid[i] & 0x0F]);
    }
}

void WriteEndpointGuid(std::string_view endpointId, wchar_t* to) {
    FormatBracedUpper(NameBasedUuid(kEndpointGuidNamespace, endpointId), to);
}

}  // namespace platform::pulse
