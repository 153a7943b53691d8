// The parser of our own must build what the library builds, to the type of
// every number, and must decline whatever the library refuses.
#include "json_fast_parse.h"

#include <string>

#include <gtest/gtest.h>

#include "json_same_tree.h"
#include "json_with_lines.h"

namespace sim {
namespace {

using Json = nlohmann::ordered_json;

// One input text, with whether ParseJsonFast is expected to take it.
struct Case {
    const char* name;
    std::string text;
    bool taken;  // by the parser of our own
};

class FastParseTest : public testing::TestWithParam<Case> {};

// The trees are compared only when the text is taken. A decline is allowed whatever the library
// does, because declined text goes to the library anyway.
TEST_P(FastParseTest, AgreesWithTheLibrary) {
    const Case& c = GetParam();
    Json fast;
    // The limit of 32 makes TooDeep (33 levels) declined and DeepestAllowed (32 levels) taken.
    const bool taken = ParseJsonFast(c.text, 32, fast);
    EXPECT_EQ(taken, c.taken);
    bool libraryTakes = true;
    Json library;
    try {
        // A MachineFileError is how the library path refuses a text.
        library = ParseJsonWithLibrary(c.text).root;
    } catch (const MachineFileError&) {
        libraryTakes = false;
    }
    if (taken) {
        ASSERT_TRUE(libraryTakes) << "taken here, refused by the library";
        EXPECT_TRUE(SameTree(fast, library)) << fast.dump() << " vs " << library.dump();
    }
}

// Each case's name becomes its test name, so names must be unique and usable as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, FastParseTest,
    testing::Values(
        Case{"Machine", "{\"endpoints\": [{\"id\": \"a\", \"flow\": \"render\", \"volume\": 50}],\n \"defaults\": {}}\n",
             true},
        Case{"Scalars", "[true, false, null, \"\", 0, -0, 7, -7, 1.5, -2.5e3, 1E-2, 0.0]", true},
        Case{"IntegerLimits", "[18446744073709551615, -9223372036854775808, 9223372036854775808]", true},
        Case{"IntegerBeyondLimitsIsLibrarys", "[18446744073709551616]", false},
        Case{"NegativeBeyondLimitsIsLibrarys", "[-9223372036854775809]", false},
        Case{"FloatOverflowIsLibrarys", "1e400", false},
        Case{"FloatUnderflowIsLibrarys", "1e-400", false},
        Case{"Escapes", "\"\\\" \\\\ \\/ \\b \\f \\n \\r \\t \\u0041 \\u00e9 \\u20ac \\u0000\"", true},
        Case{"SurrogateEscapeIsLibrarys", "\"\\ud83c\\udfa7\"", false},
        Case{"Utf8", "\"Haut-parleurs \xC3\xA9 \xD0\x94 \xE2\x82\xAC \xF0\x9F\x8E\xA7\"", true},
        Case{"Overlong", "\"\xC0\xAF\"", false},
        Case{"EncodedSurrogate", "\"\xED\xA0\x80\"", false},
        Case{"BeyondUnicode", "\"\xF4\x90\x80\x80\"", false},
        Case{"Truncated", "\"\xE2\x82\"", false},
        Case{"ControlCharacter", "\"a\tb\"", false},
        Case{"ByteOrderMarkIsLibrarys", "\xEF\xBB\xBF{}", false},
        Case{"DuplicateMember", "{\"a\": 1, \"a\": 2}", false},
        Case{"TooDeep", std::string(33, '[') + std::string(33, ']'), false},
        Case{"DeepestAllowed", std::string(32, '[') + std::string(32, ']'), true},
        Case{"TrailingComma", "[1,]", false},
        Case{"LeadingZero", "01", false},
        Case{"LonePoint", "1.", false},
        Case{"BareExponent", "1e", false},
        Case{"PlusSign", "+1", false},
        Case{"TrailingText", "{} x", false},
        Case{"Empty", "", false},
        Case{"BlanksOnly", " \n\t\r", false},
        Case{"Nul", std::string("[1]\0", 4), false},
        Case{"MisspeltLiteral", "[tru]", false},
        Case{"UnclosedObject", "{\"a\": 1", false},
        Case{"MissingColon", "{\"a\" 1}", false}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sim
