/*
 * A single-pass, recursive-descent JSON reader over a character range: each Parse method reads one
 * value starting at `at_` and leaves `at_` just past it. ParseDocument drives it: blanks, one
 * value, blanks, then the whole text must be used up. Any failure returns false at once, with no
 * message and the cursor wherever it stopped; ParseJsonWithLines then hands the text to the
 * library. Object members are gathered in a vector and written into the tree when the object
 * closes, strings are checked as UTF-8 with escapes decoded, and numbers are read by from_chars
 * into the library's own integer or float kind.
 */
#include "json_fast_parse.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace sim {

namespace {

using Json = nlohmann::ordered_json;

class FastParser {
public:
    // `at_` and `end_` point into `text`, so the text must outlive the parser.
    FastParser(std::string_view text, std::size_t maxDepth)
        : at_(text.data()), end_(text.data() + text.size()), maxDepth_(maxDepth) {}

    bool ParseDocument(Json& root) {
        SkipBlanks();
        if (!ParseValue(root, 0)) return false;
        SkipBlanks();
        // Text left after the value declines the whole document: in "{} x" the cursor stops at
        // 'x'. Empty or blank-only text fails earlier, in ParseValue, because nothing is left to
        // read.
        return at_ == end_;
    }

private:
    void SkipBlanks() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }

    bool Literal(std::string_view word) {
        // The length test comes first, so a short tail such as "tr" at the very end is refused
        // without reading past `end_`.
        if (static_cast<std::size_t>(end_ - at_) < word.size() || std::string_view(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }

    // `depth`: the containers open around this value.
    bool ParseValue(Json& value, std::size_t depth) {
        if (at_ == end_) return false;
        switch (*at_) {
        case '{': return ParseObject(value, depth);
        case '[': return ParseArray(value, depth);
        case '"': {
            std::string text;
            if (!ParseString(text)) return false;
            value = std::move(text);
            return true;
        }
        // The value is set before the word is checked; if the check fails, the false result
        // declines the document anyway.
        case 't':
            value = true;
            return Literal("true");
        case 'f':
            value = false;
            return Literal("false");
        case 'n':
            value = nullptr;
            return Literal("null");
        // Anything else, a '+', a byte order mark or a stray letter, goes to ParseNumber, which
        // refuses whatever does not start with '-' or a digit.
        default: return ParseNumber(value);
        }
    }

    bool ParseObject(Json& value, std::size_t depth) {
        // With maxDepth 32, thirty-two nested arrays pass (depths 0 to 31), and a thirty-third, at
        // depth 32, is declined.
        if (depth >= maxDepth_) return false;
        ++at_;  // '{'
        std::vector<std::pair<std::string, Json>> members;
        SkipBlanks();
        // The empty object is handled apart because the loop below demands a name after '{'.
        if (at_ != end_ && *at_ == '}') {
            ++at_;
            value = Json::object();
            return true;
        }
        while (true) {
            SkipBlanks();
            // This also declines a trailing comma, as in {"a": 1,}, because after the comma the
            // loop wants a quote.
            if (at_ == end_ || *at_ != '"') return false;
            std::string name;
            if (!ParseString(name)) return false;
            // Each name is compared with every earlier one, so n members cost n(n-1)/2
            // comparisons.
            for (const auto& member : members)
                if (member.first == name) return false;  // the library path names the duplicate
            SkipBlanks();
            if (at_ == end_ || *at_ != ':') return false;
            ++at_;
            SkipBlanks();
            Json member;
            if (!ParseValue(member, depth + 1)) return false;
            members.emplace_back(std::move(name), std::move(member));
            SkipBlanks();
            if (at_ == end_) return false;
            if (*at_ == ',') {
                ++at_;
                continue;
            }
            if (*at_ != '}') return false;
            ++at_;
            break;
        }
        // Put in place all at once, by the vector's own emplace_back: the
        // map's would search again for names known to differ, and growing
        // the map member by member would copy the members already in it.
        value = Json::object();
        // `value` was just made an object, so get_ptr cannot return null here.
        Json::object_t& object = *value.get_ptr<Json::object_t*>();
        object.reserve(members.size());
        for (auto& [name, member] : members) object.emplace_back(std::move(name), std::move(member));
        return true;
    }

    bool ParseArray(Json& value, std::size_t depth) {
        if (depth >= maxDepth_) return false;
        ++at_;  // '['
        value = Json::array();
        SkipBlanks();
        if (at_ != end_ && *at_ == ']') {
            ++at_;
            return true;
        }
        while (true) {
            SkipBlanks();
            Json element;
            // A trailing comma, as in "[1,]", fails here: ']' falls through to ParseNumber.
            if (!ParseValue(element, depth + 1)) return false;
            value.push_back(std::move(element));
            SkipBlanks();
            if (at_ == end_) return false;
            if (*at_ == ',') {
                ++at_;
                continue;
            }
            if (*at_ != ']') return false;
            ++at_;
            return true;
        }
    }

    // -1 marks a character that is not a hex digit.
    static int HexValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    static bool InRange(unsigned char byte, unsigned char low, unsigned char high) {
        return byte >= low && byte <= high;
    }

    // Length of the well-formed UTF-8 sequence at `at_`, or 0.
    std::size_t Utf8Length() const {
        // Past `end_` this yields 0, which lies outside every continuation range, so a sequence
        // cut short by the end of the text is refused without reading beyond it.
        const auto byte = [this](std::size_t i) {
            return at_ + i < end_ ? static_cast<unsigned char>(at_[i]) : static_cast<unsigned char>(0);
        };
        const unsigned char lead = byte(0);
        unsigned char secondLow = 0x80, secondHigh = 0xBF;
        std::size_t length = 0;
        // Leads 0x80–0xC1 and 0xF5–0xFF are refused; 0xC0 and 0xC1 could only start overlong
        // forms, such as C0 AF.
        if (InRange(lead, 0xC2, 0xDF)) {
            length = 2;
        } else if (InRange(lead, 0xE0, 0xEF)) {
            length = 3;
            // After E0 the second byte must be at least A0, which bars overlong forms. After ED it
            // may be at most 9F, which bars encoded surrogates: ED A0 80 is refused.
            if (lead == 0xE0) secondLow = 0xA0;
            if (lead == 0xED) secondHigh = 0x9F;
        } else if (InRange(lead, 0xF0, 0xF4)) {
            length = 4;
            // After F0 the second byte must be at least 90, which bars overlong forms. After F4 it
            // may be at most 8F, which caps code points at U+10FFFF: F4 90 80 80 is refused.
            if (lead == 0xF0) secondLow = 0x90;
            if (lead == 0xF4) secondHigh = 0x8F;
        } else {
            return 0;
        }
        if (!InRange(byte(1), secondLow, secondHigh)) return 0;
        for (std::size_t i = 2; i < length; ++i)
            if (!InRange(byte(i), 0x80, 0xBF)) return 0;
        return length;
    }

    bool ParseString(std::string& text) {
        ++at_;  // '"'
        while (true) {
            // Runs of plain ASCII are copied with one append each; the scan stops at a control
            // character, a quote, a backslash or a non-ASCII byte.
            const char* run = at_;
            while (at_ != end_) {
                const auto c = static_cast<unsigned char>(*at_);
                if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80) break;
                ++at_;
            }
            text.append(run, static_cast<std::size_t>(at_ - run));
            if (at_ == end_) return false;
            const auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                ++at_;
                return true;
            }
            // Raw control characters, tab included, must be escaped inside a JSON string.
            if (c < 0x20) return false;
            if (c >= 0x80) {
                const std::size_t length = Utf8Length();
                if (length == 0) return false;
                text.append(at_, length);
                at_ += length;
                continue;
            }
            if (!ParseEscape(text)) return false;
        }
    }

    bool ParseEscape(std::string& text) {
        ++at_;  // '\\'
        if (at_ == end_) return false;
        // The cursor moves past the escape letter here, so on 'u' it already points at the hex
        // digits.
        const char c = *at_++;
        switch (c) {
        case '"': text += '"'; return true;
        case '\\': text += '\\'; return true;
        case '/': text += '/'; return true;
        case 'b': text += '\b'; return true;
        case 'f': text += '\f'; return true;
        case 'n': text += '\n'; return true;
        case 'r': text += '\r'; return true;
        case 't': text += '\t'; return true;
        case 'u': break;
        default: return false;
        }
        if (end_ - at_ < 4) return false;
        unsigned code = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexValue(at_[i]);
            if (digit < 0) return false;
            code = code * 16 + static_cast<unsigned>(digit);
        }
        at_ += 4;
        // Pairs of surrogates are rare enough to leave to the library.
        if (code >= 0xD800 && code <= 0xDFFF) return false;
        if (code < 0x80) {
            text += static_cast<char>(code);
        } else if (code < 0x800) {
            text += static_cast<char>(0xC0 | (code >> 6));
            text += static_cast<char>(0x80 | (code & 0x3F));
        } else {
            text += static_cast<char>(0xE0 | (code >> 12));
            text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            text += static_cast<char>(0x80 | (code & 0x3F));
        }
        return true;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // The JSON number grammar; integers as the library keeps them (signed
    // when negative, unsigned otherwise), and anything out of range declined,
    // since the library then reads it as a float or refuses it.
    bool ParseNumber(Json& value) {
        // `start` keeps the sign, so from_chars reads it too.
        const char* start = at_;
        bool negative = false;
        if (at_ != end_ && *at_ == '-') {
            negative = true;
            ++at_;
        }
        if (at_ == end_ || !IsDigit(*at_)) return false;
        // A leading zero stands alone: "01" reads "0", and the '1' left over fails a later check.
        if (*at_ == '0') {
            ++at_;
        } else {
            while (at_ != end_ && IsDigit(*at_)) ++at_;
        }
        bool integer = true;
        if (at_ != end_ && *at_ == '.') {
            integer = false;
            ++at_;
            // A digit must follow the point, so "1." is declined.
            if (at_ == end_ || !IsDigit(*at_)) return false;
            while (at_ != end_ && IsDigit(*at_)) ++at_;
        }
        if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
            integer = false;
            ++at_;
            if (at_ != end_ && (*at_ == '+' || *at_ == '-')) ++at_;
            // An exponent needs digits, so "1e" is declined.
            if (at_ == end_ || !IsDigit(*at_)) return false;
            while (at_ != end_ && IsDigit(*at_)) ++at_;
        }
        // "-0" counts as a negative integer and becomes a signed 0; "0" becomes an unsigned 0.
        if (integer && negative) {
            std::int64_t number = 0;
            // from_chars fails with result_out_of_range beyond the int64 range, for example
            // -9223372036854775809, so the number is declined.
            if (std::from_chars(start, at_, number).ec != std::errc()) return false;
            value = number;
            return true;
        }
        if (integer) {
            std::uint64_t number = 0;
            // 18446744073709551615 fits here; one more overflows, and the number is declined.
            if (std::from_chars(start, at_, number).ec != std::errc()) return false;
            value = number;
            return true;
        }
        double number = 0;
        // A value from_chars reports as out of range, such as 1e400, is declined; isfinite also
        // refuses an infinite result.
        if (std::from_chars(start, at_, number).ec != std::errc() || !std::isfinite(number)) return false;
        value = number;
        return true;
    }

    // Moves only forward, from the first character toward `end_`, which is one past the last.
    const char* at_;
    const char* end_;
    std::size_t maxDepth_;
};

}  // namespace

// A fresh parser for each call, so nothing is kept between calls.
bool ParseJsonFast(std::string_view text, std::size_t maxDepth, nlohmann::ordered_json& root) {
    return FastParser(text, maxDepth).ParseDocument(root);
}

}  // namespace sim
