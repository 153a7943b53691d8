#include "sha1.h"

#include <cstdio>
#include <string>

#include <gtest/gtest.h>

namespace platform::pulse {
namespace {

std::string Hex(const Sha1Digest& digest) {
    std::string text;
    char pair[3];
    for (const std::uint8_t byte : digest) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        text += pair;
    }
    return text;
}

struct DigestCase {
    const char* label;
    std::string message;
    const char* digest;  // as sha1sum prints it
};

// The FIPS 180 examples, and lengths on each side of where the padding
// needs a second block (55, 56, 63 and 64 bytes).
const DigestCase kDigests[] = {
    {"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    {"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
    {"two_blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
    {"fox", "The quick brown fox jumps over the lazy dog", "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"},
    {"a55", std::string(55, 'a'), "c1c8bbdc22796e28c0e15163d20899b65621d65a"},
    {"a56", std::string(56, 'a'), "c2db330f6083854c99d4b5bfb6e8f29f201be699"},
    {"a63", std::string(63, 'a'), "03f09f5b158a7a8cdad920bddc29b81c18a551f5"},
    {"a64", std::string(64, 'a'), "0098ba824b5c16427bd7a1122a5a442a25ec644d"},
    {"a_million", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
};

class Sha1Digests : public ::testing::TestWithParam<DigestCase> {};

TEST_P(Sha1Digests, MatchKnownValues) {
    Sha1 whole;
    whole.Add(GetParam().message);
    EXPECT_EQ(Hex(whole.Finish()), GetParam().digest);
}

// The same message given in pieces of every size from 1 to 70 bytes hashes
// the same, whichever way the pieces fall across block boundaries.
TEST(Sha1, DoesNotDependOnHowTheMessageIsCut) {
    for (const DigestCase& known : kDigests) {
        if (known.message.size() > 1000) continue;  // the short messages cover the cuts
        for (std::size_t piece = 1; piece <= 70; ++piece) {
            Sha1 pieces;
            for (std::size_t at = 0; at < known.message.size(); at += piece)
                pieces.Add(std::string_view(known.message).substr(at, piece));
            EXPECT_EQ(Hex(pieces.Finish()), known.digest) << known.label << " in pieces of " << piece;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Known, Sha1Digests, ::testing::ValuesIn(kDigests),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace platform::pulse
