/*
 * Tests both conversions. A table of cases checks that valid UTF-8 decodes exactly, embedded NULs
 * included, and that bad bytes become U+FFFD. Other tests check that valid text survives a round
 * trip, that wide values which are no character encode as U+FFFD, and that a non-ASCII character
 * encodes correctly at every position of a 19-character string.
 */
#include "text/text_conversion.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Utf8Case {
    const char* name;
    std::string utf8;
    std::wstring wide;
};

class Utf8ToWideTest : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8ToWideTest, DecodesOrReplaces) { EXPECT_EQ(Utf8ToWide(GetParam().utf8), GetParam().wide); }

// A cut-off sequence yields one U+FFFD ("ab\xE2\x82" gives "ab" and one), while a lead byte that
// can start no valid sequence (overlong, surrogate, beyond U+10FFFF) yields one U+FFFD per byte:
// two, three and four here. The lambda names each case by its name field, so names must be usable
// as test names.
INSTANTIATE_TEST_SUITE_P(
    Texts, Utf8ToWideTest,
    testing::Values(Utf8Case{"Empty", "", L""},
                    Utf8Case{"Ascii", "Speakers", L"Speakers"},
                    Utf8Case{"AccentedAndCyrillic", "Haut-parleurs \xC3\xA9 \xD0\x94", L"Haut-parleurs \u00E9 \u0414"},
                    Utf8Case{"Astral", "\xF0\x9F\x8E\xA7", L"\U0001F3A7"},
                    Utf8Case{"EmbeddedNul", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
                    Utf8Case{"LoneContinuation", "a\x80z", L"a\uFFFDz"},
                    Utf8Case{"TruncatedAtEnd", "ab\xE2\x82", L"ab\uFFFD"},
                    Utf8Case{"TruncatedInMiddle", "\xE2\x82z", L"\uFFFDz"},
                    Utf8Case{"Overlong", "\xC0\xAF", L"\uFFFD\uFFFD"},
                    Utf8Case{"EncodedSurrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
                    Utf8Case{"BeyondUnicode", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"}),
    [](const testing::TestParamInfo<Utf8Case>& info) { return info.param.name; });

TEST(WideToUtf8Test, RoundTripsValidText) {
    // The literal is split after "\xB3" so that the hex escape does not also take the following
    // 'f'.
    const std::string text = "Micr\xC3\xB3" "fono \xD0\x9C\xD0\xB8\xD0\xBA \xF0\x9F\x8E\xA4 \"q\", \\";
    EXPECT_EQ(WideToUtf8(Utf8ToWide(text)), text);
}

TEST(WideToUtf8Test, ReplacesWhatIsNoCharacter) {
    std::wstring text = L"a";
    text += static_cast<wchar_t>(0xD800);  // a lone surrogate
    // One past U+10FFFF, the highest code point.
    text += static_cast<wchar_t>(0x110000);
    text += L"z";
    EXPECT_EQ(WideToUtf8(text), "a\xEF\xBF\xBD\xEF\xBF\xBDz");
}

// ASCII goes out in blocks; a character beyond ASCII at any place of a block,
// or past the last whole block, is encoded as it is, and the rest follows.
TEST(WideToUtf8Test, EncodesWhatIsNotAsciiAtAnyPlace) {
    const struct {
        wchar_t wide;
        const char* utf8;
    } cases[] = {{L'\u00E9', "\xC3\xA9"},
                 {L'\u0414', "\xD0\x94"},
                 {static_cast<wchar_t>(0x1F3A7), "\xF0\x9F\x8E\xA7"},
                 {static_cast<wchar_t>(0xDC00), "\xEF\xBF\xBD"},
                 {static_cast<wchar_t>(-1), "\xEF\xBF\xBD"}};
    for (const auto& c : cases) {
        for (std::size_t at = 0; at < 19; ++at) {
            std::wstring text(19, L'a');
            text[at] = c.wide;
            // For at = 5 this is five 'a', the encoded character, then 13 'a', keeping all 19
            // positions.
            const std::string expected = std::string(at, 'a') + c.utf8 + std::string(18 - at, 'a');
            EXPECT_EQ(WideToUtf8(text), expected) << "at " << at;
        }
    }
}

}  // namespace
