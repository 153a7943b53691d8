#include "sha1.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::pulse {

namespace {

constexpr std::uint32_t RotateLeft(std::uint32_t value, int bits) { return (value << bits) | (value >> (32 - bits)); }

std::uint32_t ReadBigEndian(const std::uint8_t* bytes) {
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) | (std::uint32_t{bytes[2]} << 8) |
           std::uint32_t{bytes[3]};
}

// Written out byte by byte, in a pattern the compiler makes one store of.
void WriteBigEndian(std::uint32_t value, std::uint8_t* bytes) {
    bytes[0] = static_cast<std::uint8_t>(value >> 24);
    bytes[1] = static_cast<std::uint8_t>(value >> 16);
    bytes[2] = static_cast<std::uint8_t>(value >> 8);
    bytes[3] = static_cast<std::uint8_t>(value);
}

#if defined(__SSE2__)
inline __m128i RotateLeftOne(__m128i words) { return _mm_or_si128(_mm_slli_epi32(words, 1), _mm_srli_epi32(words, 31)); }
#endif

// Words 16 to 79 of the schedule from the block's sixteen.
inline void Expand(std::uint32_t* w) {
#if defined(__SSE2__)
    // Four words at a time. The last of each four takes the first of the
    // same four, not yet made: it is made without it and then given its
    // part, as rotation distributes over exclusive or.
    const auto at = [w](int t) { return reinterpret_cast<__m128i*>(w + t); };
    for (int t = 16; t < 80; t += 4) {
        const __m128i back3 = _mm_srli_si128(_mm_load_si128(at(t - 4)), 4);  // w[t-3..t-1], 0
        __m128i x = _mm_xor_si128(back3, _mm_load_si128(at(t - 8)));
        x = _mm_xor_si128(x, _mm_loadu_si128(at(t - 14)));
        x = _mm_xor_si128(x, _mm_load_si128(at(t - 16)));
        x = RotateLeftOne(x);
        x = _mm_xor_si128(x, RotateLeftOne(_mm_slli_si128(x, 12)));
        _mm_store_si128(at(t), x);
    }
#else
    for (int t = 16; t < 80; ++t) w[t] = RotateLeft(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
#endif
}

}  // namespace

// Four stages of twenty rounds, each with its own function and constant,
// written out apart so that no round tests which stage it is in. Five
// rounds at a time, the variables taking each other's parts in turn, so that
// none is copied from one round to the next.
template <int kFirst, class Function>
inline void Rounds(const std::uint32_t* w, std::uint32_t k, Function f, std::uint32_t& a, std::uint32_t& b,
                   std::uint32_t& c, std::uint32_t& d, std::uint32_t& e) {
    for (int t = kFirst; t < kFirst + 20; t += 5) {
        e += RotateLeft(a, 5) + f(b, c, d) + k + w[t];
        b = RotateLeft(b, 30);
        d += RotateLeft(e, 5) + f(a, b, c) + k + w[t + 1];
        a = RotateLeft(a, 30);
        c += RotateLeft(d, 5) + f(e, a, b) + k + w[t + 2];
        e = RotateLeft(e, 30);
        b += RotateLeft(c, 5) + f(d, e, a) + k + w[t + 3];
        d = RotateLeft(d, 30);
        a += RotateLeft(b, 5) + f(c, d, e) + k + w[t + 4];
        c = RotateLeft(c, 30);
    }
}

void Sha1::Compress(const std::uint8_t* block) {
    alignas(16) std::uint32_t w[80];
    for (int i = 0; i < 16; ++i) w[i] = ReadBigEndian(block + 4 * i);
    Expand(w);
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
    const auto choose = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); };
    const auto parity = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; };
    const auto majority = [](std::uint32_t x, std::uint32_t y, std::uint32_t z) { return (x & y) | (z & (x | y)); };
    Rounds<0>(w, 0x5A827999u, choose, a, b, c, d, e);
    Rounds<20>(w, 0x6ED9EBA1u, parity, a, b, c, d, e);
    Rounds<40>(w, 0x8F1BBCDCu, majority, a, b, c, d, e);
    Rounds<60>(w, 0xCA62C1D6u, parity, a, b, c, d, e);
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
    state_[4] += e;
}

void Sha1::Add(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    totalSize_ += size;
    if (pendingSize_ != 0) {
        const std::size_t taken = std::min(size, pending_.size() - pendingSize_);
        std::memcpy(pending_.data() + pendingSize_, bytes, taken);
        pendingSize_ += taken;
        bytes += taken;
        size -= taken;
        if (pendingSize_ < pending_.size()) return;
        Compress(pending_.data());
        pendingSize_ = 0;
    }
    for (; size >= pending_.size(); bytes += pending_.size(), size -= pending_.size()) Compress(bytes);
    if (size != 0) std::memcpy(pending_.data(), bytes, size);
    pendingSize_ = size;
}

Sha1Digest Sha1::Finish() {
    const std::uint64_t bits = totalSize_ * 8;
    // A single 1 bit, zeros up to 8 bytes short of a block's end, then the
    // message's length in bits.
    pending_[pendingSize_++] = 0x80;
    if (pendingSize_ > pending_.size() - 8) {
        std::memset(pending_.data() + pendingSize_, 0, pending_.size() - pendingSize_);
        Compress(pending_.data());
        pendingSize_ = 0;
    }
    std::memset(pending_.data() + pendingSize_, 0, pending_.size() - 8 - pendingSize_);
    WriteBigEndian(static_cast<std::uint32_t>(bits >> 32), pending_.data() + 56);
    WriteBigEndian(static_cast<std::uint32_t>(bits), pending_.data() + 60);
    Compress(pending_.data());
    Sha1Digest digest;
    for (std::size_t i = 0; i < state_.size(); ++i) WriteBigEndian(state_[i], digest.data() + 4 * i);
    return digest;
}

}  // namespace platform::pulse
