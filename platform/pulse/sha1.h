// SHA-1 (FIPS 180-4) of a message given in pieces, for name-based UUIDs:
// short messages, hashed once each, where a general library's set-up costs
// more than the hashing.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::pulse {

using Sha1Digest = std::array<std::uint8_t, 20>;

class Sha1 {
public:
    Sha1() = default;
    void Add(const void* data, std::size_t size);
    void Add(std::string_view text) { Add(text.data(), text.size()); }
    // The digest of everything added; the hasher is spent afterwards.
    Sha1Digest Finish();

private:
    void Compress(const std::uint8_t* block);

    std::array<std::uint32_t, 5> state_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u};
    std::array<std::uint8_t, 64> pending_{};
    std::size_t pendingSize_ = 0;
    std::uint64_t totalSize_ = 0;
};

}  // namespace platform::pulse
