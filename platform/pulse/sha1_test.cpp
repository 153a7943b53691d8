#include "sha1.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::pulse {
namespace {

std::string Hex(const Sha1::Digest& digest) {
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    for (auto byte : digest) {
        text += kHex[byte >> 4];
        text += kHex[byte & 0x0F];
    }
    return text;
}

std::string DigestOf(const std::string& message) {
    Sha1 hash;
    hash.Update(message);
    return Hex(hash.Finish());
}

struct Vector {
    const char* name;
    std::string message;
    const char* digest;
};

// The published test messages, and lengths on each side of the padding
// boundaries (55/56 bytes: the length still fits or needs a second block).
const Vector kVectors[] = {
    {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"two_blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {"fox", "The quick brown fox jumps over the lazy dog", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
    {"a_x55", std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
    {"a_x56", std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
    {"a_x63", std::string(63, 'a'), "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
    {"a_x64", std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
    {"a_x65", std::string(65, 'a'), "11655326c708d70319be2610e8a57d9a5b959d3b"},
    {"a_x1000000", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
};

class Sha1Vectors : public ::testing::TestWithParam<Vector> {};

TEST_P(Sha1Vectors, WholeMessage) { EXPECT_EQ(DigestOf(GetParam().message), GetParam().digest); }

// The same message fed in uneven pieces must give the same digest.
TEST_P(Sha1Vectors, InPieces) {
    const std::string& message = GetParam().message;
    Sha1 hash;
    std::size_t at = 0;
    for (std::size_t piece = 1; at < message.size(); piece = piece * 3 % 97 + 1) {
        const std::size_t take = std::min(piece, message.size() - at);
        hash.Update(message.data() + at, take);
        at += take;
    }
    EXPECT_EQ(Hex(hash.Finish()), GetParam().digest);
}

INSTANTIATE_TEST_SUITE_P(Known, Sha1Vectors, ::testing::ValuesIn(kVectors),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::pulse
