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
    const std::string text = "Micr\xC3\xB3" "fono \xD0\x9C\xD0\xB8\xD0\xBA \xF0\x9F\x8E\xA4 \"q\", \\";
    EXPECT_EQ(WideToUtf8(Utf8ToWide(text)), text);
}

TEST(WideToUtf8Test, ReplacesWhatIsNoCharacter) {
    std::wstring text = L"a";
    text += static_cast<wchar_t>(0xD800);  // a lone surrogate
    text += static_cast<wchar_t>(0x110000);
    text += L"z";
    EXPECT_EQ(WideToUtf8(text), "a\xEF\xBF\xBD\xEF\xBF\xBDz");
}

}  // namespace
