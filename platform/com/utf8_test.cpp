// UTF-8 decoding: every text decodes the same whether its ASCII is widened
// on the fast path or byte by byte among other characters.
#include "platform/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

struct DecodeCase {
    const char* label;
    std::string utf8;
    std::wstring wide;
};

const DecodeCase kDecodes[] = {
    {"empty", "", L""},
    {"ascii", "alsa_output.pci-0000_00_1f.3.analog-stereo", L"alsa_output.pci-0000_00_1f.3.analog-stereo"},
    {"ascii_short", "ab", L"ab"},
    {"ascii_control_and_del", "\t\x01\x7F", L"\t\x01\x7F"},
    {"embedded_nul", std::string("a\0b", 3), std::wstring(L"a\0b", 3)},
    {"two_byte_first", "\xC3\xA9t\xC3\xA9", L"\u00E9t\u00E9"},
    {"two_byte_last", "Lautsprecher \xC3\xBC", L"Lautsprecher \u00FC"},
    {"three_byte_middle", "a\xE2\x82\xAC" "b", L"a\u20ACb"},
    {"four_byte", "x\xF0\x9F\x8E\xA7y", L"x\U0001F3A7y"},
    {"lone_continuation_after_ascii", "abc\x80", L"abc\uFFFD"},
    {"invalid_lead_after_ascii", "abc\xFF" "d", L"abc\uFFFDd"},
    {"truncated_after_ascii", "abc\xE2\x82", L"abc\uFFFD"},
    {"truncated_then_ascii", "\xE2\x82z", L"\uFFFDz"},
    {"overlong_after_ascii", "a\xC0\xAF", L"a\uFFFD\uFFFD"},
    {"encoded_surrogate", "\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},
    {"beyond_unicode", "\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"ascii_between_invalid", "\xFF" "abc\xFE", L"\uFFFDabc\uFFFD"},
};

class Utf8Decodes : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decodes, GiveTheCharactersOrReplacements) {
    EXPECT_EQ(DecodeUtf8(GetParam().utf8), GetParam().wide);
}

// ASCII before a text changes nothing of how the text decodes, whatever
// the text: the fast path hands over at the first byte it cannot take.
TEST_P(Utf8Decodes, AsciiBeforeDecodesApart) {
    for (const std::string& ascii : {std::string("a"), std::string("Monitor of "), std::string(40, 'x')}) {
        EXPECT_EQ(DecodeUtf8(ascii + GetParam().utf8), std::wstring(ascii.begin(), ascii.end()) + GetParam().wide)
            << ascii;
    }
}

// Appended, a text decodes as alone and leaves what was there before it.
TEST_P(Utf8Decodes, AppendAfterWhatIsThere) {
    for (const std::wstring& before : {std::wstring(), std::wstring(L"x\u00E9"), std::wstring(20, L'w')}) {
        std::wstring text = before;
        AppendDecodedUtf8(GetParam().utf8, text);
        EXPECT_EQ(text, before + GetParam().wide) << text.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, Utf8Decodes, ::testing::ValuesIn(kDecodes),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(Utf8Encodes, GiveBackTheBytesOfValidText) {
    for (const DecodeCase& valid : kDecodes) {
        if (valid.wide.find(L'\uFFFD') != std::wstring::npos) continue;  // replacements give no bytes back
        EXPECT_EQ(EncodeUtf8(valid.wide), valid.utf8) << valid.label;
    }
}

// Every character encodes within a text as it does alone, wherever it falls
// among ASCII, in or past the blocks the ASCII is narrowed in (sixteen, then
// eight characters); what is no character (a lone surrogate) becomes U+FFFD.
TEST(Utf8Encodes, EachCharacterAsAlone) {
    for (const wchar_t other : {L'\u00E9', L'\u20AC', static_cast<wchar_t>(0x1F3A7), static_cast<wchar_t>(0xD800)}) {
        for (std::size_t length = 0; length <= 41; ++length) {
            for (std::size_t at = 0; at <= length; ++at) {
                std::wstring text(length, L'a');
                if (at < length) text[at] = other;
                std::string expected;
                for (const wchar_t c : text) expected += EncodeUtf8(std::wstring_view(&c, 1));
                EXPECT_EQ(EncodeUtf8(text), expected) << "length " << length << ", other at " << at;
            }
        }
    }
    EXPECT_EQ(EncodeUtf8(std::wstring_view(L"\u00E9", 1)), "\xC3\xA9");
    EXPECT_EQ(EncodeUtf8(std::wstring(1, static_cast<wchar_t>(0xD800))), "\xEF\xBF\xBD");  // no character
}

}  // namespace
}  // namespace platform
