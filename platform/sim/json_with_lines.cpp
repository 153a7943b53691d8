#include "json_with_lines.h"

#include "json_fast_parse.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

namespace sim {

namespace {

using Json = nlohmann::ordered_json;

// A machine is four levels deep. The limit keeps hostile input from costing
// memory in proportion to the square of its depth (every value's pointer
// names all its parents).
constexpr std::size_t kMaxDepth = 32;

// Where the parser has got to. The lexer reads one character past a number
// before it knows the number has ended, so the line of a value is the line
// of the last non-blank character read, not the line of the last character.
// The walk that builds the tree only notes how far it has read, and lines
// are counted from that when an error wants one; the walk that looks for a
// line, made only after an error, counts as it goes.
struct LinePosition {
    const char* next = nullptr;  // the first character not read yet
    int line = 1;
    int lineOfLastToken = 1;
};

template <bool kCountLines>
class PositionIterator {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    PositionIterator(const char* at, LinePosition* position) : at_(at), position_(position) {}

    reference operator*() const { return *at_; }
    PositionIterator& operator++() {
        if constexpr (kCountLines) {
            const char c = *at_;
            if (c == '\n') {
                ++position_->line;
            } else if (c != ' ' && c != '\t' && c != '\r') {
                position_->lineOfLastToken = position_->line;
            }
        }
        position_->next = ++at_;
        return *this;
    }
    PositionIterator operator++(int) {
        PositionIterator before = *this;
        ++*this;
        return before;
    }
    bool operator==(const PositionIterator& other) const { return at_ == other.at_; }
    bool operator!=(const PositionIterator& other) const { return at_ != other.at_; }

private:
    const char* at_;
    LinePosition* position_;
};

// The line of the last non-blank character before `next`, counting from 1.
int LineOfLastToken(std::string_view text, const char* next) {
    const char* end = next != nullptr ? next : text.data();
    while (end > text.data() && (end[-1] == ' ' || end[-1] == '\t' || end[-1] == '\r' || end[-1] == '\n')) --end;
    if (end == text.data()) return 1;
    return 1 + static_cast<int>(std::count(text.data(), end - 1, '\n'));
}

// Line of the byte at `offset` (0-based), counting from 1.
int LineAt(std::string_view text, std::size_t offset) {
    if (text.empty()) return 1;
    if (offset >= text.size()) offset = text.size() - 1;
    int line = 1;
    for (std::size_t i = 0; i < offset; ++i)
        if (text[i] == '\n') ++line;
    return line;
}

// The library's message without its "[json.exception...] " tag and its
// "parse error at line L, column C: " lead-in: the line is reported apart.
std::string SyntaxMessage(std::string what) {
    if (!what.empty() && what[0] == '[') {
        const auto tagEnd = what.find("] ");
        if (tagEnd != std::string::npos) what.erase(0, tagEnd + 2);
    }
    if (what.compare(0, 12, "parse error ") == 0) {
        const auto colon = what.find(": ");
        if (colon != std::string::npos) what.erase(0, colon + 2);
    }
    return what;
}

// Builds the tree, refusing duplicate member names and deep nesting. An
// object's members are gathered apart and put in place when it closes, all
// at once: ordered_json copies, not moves, its members whenever it grows,
// and a member copied is its whole subtree copied.
class TreeBuilder : public nlohmann::json_sax<Json> {
public:
    TreeBuilder(std::string_view text, const LinePosition& position, JsonWithLines& out)
        : text_(text), position_(position), out_(out) {}

    bool null() override { return AddValue(Json(nullptr)); }
    bool boolean(bool value) override { return AddValue(Json(value)); }
    bool number_integer(number_integer_t value) override { return AddValue(Json(value)); }
    bool number_unsigned(number_unsigned_t value) override { return AddValue(Json(value)); }
    bool number_float(number_float_t value, const string_t&) override { return AddValue(Json(value)); }
    bool string(string_t& value) override { return AddValue(Json(std::move(value))); }
    bool binary(binary_t& value) override { return AddValue(Json::binary(std::move(value))); }

    bool start_object(std::size_t) override { return Open(Json::object(), true); }
    bool start_array(std::size_t) override { return Open(Json::array(), false); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& name) override {
        for (const auto& member : stack_.back().members) {
            if (member.first == name) {
                error_ = std::make_unique<MachineFileError>(LineOfLastToken(text_, position_.next),
                                                            "duplicate member \"" + name + "\"");
                return false;
            }
        }
        pendingKey_ = std::move(name);
        return true;
    }

    bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& error) override {
        // `byte` counts from 1 and points at the character that did not fit.
        error_ = std::make_unique<MachineFileError>(LineAt(text_, byte == 0 ? 0 : byte - 1),
                                                    SyntaxMessage(error.what()));
        return false;
    }

    void ThrowIfFailed() const {
        if (error_) throw *error_;
    }

private:
    struct Frame {
        Json* slot;  // where the container stands in the tree
        bool isObject;
        std::vector<std::pair<std::string, Json>> members;  // an object's, until it closes
    };

    // Places `value` in the innermost open container and returns where it
    // went. The place stays put while the value is the innermost open one:
    // its parent is not added to meanwhile.
    Json* Place(Json&& value) {
        if (stack_.empty()) {
            out_.root = std::move(value);
            return &out_.root;
        }
        Frame& parent = stack_.back();
        if (!parent.isObject) {
            parent.slot->push_back(std::move(value));
            return &parent.slot->back();
        }
        parent.members.emplace_back(std::move(pendingKey_), std::move(value));
        return &parent.members.back().second;
    }

    bool AddValue(Json&& value) {
        Place(std::move(value));
        return true;
    }

    bool Open(Json&& container, bool isObject) {
        if (stack_.size() >= kMaxDepth) {
            error_ = std::make_unique<MachineFileError>(
                LineOfLastToken(text_, position_.next),
                "values are nested more than " + std::to_string(kMaxDepth) + " deep");
            return false;
        }
        Json* slot = Place(std::move(container));
        stack_.push_back({slot, isObject, {}});
        return true;
    }

    bool Close() {
        Frame frame = std::move(stack_.back());
        stack_.pop_back();
        if (frame.isObject) {
            Json::object_t& members = *frame.slot->get_ptr<Json::object_t*>();
            members.reserve(frame.members.size());
            // The vector's own emplace_back: the map's would search for the
            // name again, and the names are known to differ.
            for (auto& [name, value] : frame.members) members.emplace_back(std::move(name), std::move(value));
        }
        return true;
    }

    std::string_view text_;
    const LinePosition& position_;
    JsonWithLines& out_;
    std::vector<Frame> stack_;
    std::string pendingKey_;
    std::unique_ptr<MachineFileError> error_;
};

// Walks text that is known to parse and notes the line of the value at
// `target`, or of the deepest of its parents met on the way.
class LineFinder : public nlohmann::json_sax<Json> {
public:
    LineFinder(std::string_view target, const LinePosition& position) : target_(target), position_(position) {}

    bool null() override { return Value(); }
    bool boolean(bool) override { return Value(); }
    bool number_integer(number_integer_t) override { return Value(); }
    bool number_unsigned(number_unsigned_t) override { return Value(); }
    bool number_float(number_float_t, const string_t&) override { return Value(); }
    bool string(string_t&) override { return Value(); }
    bool binary(binary_t&) override { return Value(); }

    bool start_object(std::size_t) override { return Open(false); }
    bool start_array(std::size_t) override { return Open(true); }
    bool end_object() override { return Close(); }
    bool end_array() override { return Close(); }

    bool key(string_t& name) override {
        pendingKey_ = std::move(name);
        pendingKeyLine_ = position_.lineOfLastToken;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

    int line() const { return line_; }

private:
    struct Frame {
        std::string pointer;
        bool isArray;
        std::size_t count;
    };

    // Notes the value that starts here; false once the target is found,
    // which ends the walk.
    bool Note(std::string& pointer) {
        int line = position_.lineOfLastToken;
        if (!stack_.empty()) {
            Frame& parent = stack_.back();
            if (parent.isArray) {
                pointer = parent.pointer + "/" + std::to_string(parent.count);
            } else {
                pointer = parent.pointer + PointerToken(pendingKey_);
                line = pendingKeyLine_;
            }
            ++parent.count;
        }
        const bool isTarget = pointer == target_;
        if (isTarget || (target_.size() > pointer.size() && target_.compare(0, pointer.size(), pointer) == 0 &&
                         target_[pointer.size()] == '/'))
            line_ = line;
        return !isTarget;
    }

    bool Value() {
        std::string pointer;
        return Note(pointer);
    }

    bool Open(bool isArray) {
        std::string pointer;
        if (!Note(pointer)) return false;
        stack_.push_back({std::move(pointer), isArray, 0});
        return true;
    }

    bool Close() {
        stack_.pop_back();
        return true;
    }

    std::string_view target_;
    const LinePosition& position_;
    std::vector<Frame> stack_;
    std::string pendingKey_;
    int pendingKeyLine_ = 1;
    int line_ = 1;
};

template <bool kCountLines, class Handler>
bool Walk(std::string_view text, LinePosition& position, Handler& handler) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    position.next = begin;
    return Json::sax_parse(PositionIterator<kCountLines>(begin, &position),
                           PositionIterator<kCountLines>(end, &position), &handler);
}

}  // namespace

int JsonWithLines::LineOf(std::string_view pointer) const {
    LinePosition position;
    LineFinder finder(pointer, position);
    Walk<true>(text, position, finder);
    return finder.line();
}

std::string PointerToken(std::string_view member) {
    std::string token = "/";
    for (const char c : member) {
        if (c == '~') {
            token += "~0";
        } else if (c == '/') {
            token += "~1";
        } else {
            token += c;
        }
    }
    return token;
}

JsonWithLines ParseJsonWithLines(std::string_view text) {
    JsonWithLines result;
    result.text = text;
    if (ParseJsonFast(text, kMaxDepth, result.root)) return result;
    return ParseJsonWithLibrary(text);
}

JsonWithLines ParseJsonWithLibrary(std::string_view text) {
    JsonWithLines result;
    result.text = text;
    LinePosition position;
    TreeBuilder builder(text, position, result);
    const bool parsed = Walk<false>(text, position, builder);
    builder.ThrowIfFailed();
    if (!parsed)
        throw MachineFileError(1 + static_cast<int>(std::count(text.data(), position.next, '\n')),
                               "the file could not be parsed");
    return result;
}

}  // namespace sim
