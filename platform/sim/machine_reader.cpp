/*
 * Builds a simulated audio machine from parsed JSON that keeps line information: endpoints,
 * per-flow default devices for each role, audio sessions and injected faults. MachineReader walks
 * the document top-down, rejects unknown members and ill-typed or out-of-range values, and throws
 * MachineFileError carrying the source line of the offending JSON pointer. The machine under
 * construction is shared state: defaults, sessions and faults look up endpoints in it by ID, and
 * faults also look up sessions. For that reason Read handles "endpoints" before "defaults",
 * "sessions" and "faults". ReadMachine runs a fresh reader for each call and stops at the first
 * problem.
 */
#include "machine_reader.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "property_names.h"
#include "platform/utf8.h"

namespace sim {

namespace {

using Json = nlohmann::ordered_json;

// Upper bound for an endpoint's "state"; any larger whole number is rejected in ReadEndpoint.
constexpr std::uint32_t kMaxState = DEVICE_STATEMASK_ALL;
// The only values accepted for a fault's "class" filter; Choices also lists them in the error
// message.
const std::initializer_list<std::string_view> kClassNames = {"MMDeviceEnumerator", "CPolicyConfigVista",
                                                             "CPolicyConfig"};

// Wraps the text in double quotes without escaping anything; used only to build error messages.
std::string Quote(std::string_view text) { return "\"" + std::string(text) + "\""; }

// "\"a\", \"b\" or \"c\""
std::string Choices(std::initializer_list<std::string_view> names) {
    // Puts ", " between names and " or " before the last one. For example, {"x", "y", "z"} gives
    // "x", "y" or "z", each name quoted. A single name comes back quoted on its own, and an empty
    // list gives an empty string.
    std::string text;
    std::size_t i = 0;
    for (const auto name : names) {
        // i + 1 == size picks out the last name, so with two names only " or " is used.
        if (i > 0) text += (i + 1 == names.size()) ? " or " : ", ";
        text += Quote(name);
        ++i;
    }
    return text;
}

// Accepts only non-negative integers. Floating-point JSON numbers such as 3.0 or 2.5 fail both
// tests, and so do negatives, strings and booleans, so they give nullopt.
std::optional<std::uint64_t> WholeNumber(const Json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>();
    // Covers integers that the JSON library stored as signed, once they are checked to be zero or
    // more.
    if (value.is_number_integer() && value.get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(value.get<std::int64_t>());
    return std::nullopt;
}

// "0x" and one to eight hex digits.
std::optional<std::uint32_t> ParseHex(std::string_view text) {
    // A length of 3 to 10 means the "0x" prefix plus one to eight digits, so at most 32 bits are
    // shifted in and no digit is lost. "0x80070005" has length 10 and is the longest form allowed.
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text.substr(2)) {
        unsigned digit;
        if (c >= '0' && c <= '9') {
            digit = static_cast<unsigned>(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = static_cast<unsigned>(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = static_cast<unsigned>(c - 'A' + 10);
        } else {
            return std::nullopt;
        }
        // Each digit adds four bits at the bottom. For "0x1F", value goes 0x1 and then 0x1F, which
        // is 31.
        value = (value << 4) | digit;
    }
    return value;
}

// Holds the machine being built and an ID index across the Read* helpers. ReadMachine uses each
// instance for a single Read call.
class MachineReader {
public:
    // Only a reference is kept, so the parsed document must outlive the reader.
    explicit MachineReader(const JsonWithLines& parsed) : parsed_(parsed) {}

    // Replaces machine_ with an empty Machine, validates the root, then fills endpoints, defaults,
    // sessions and faults in that order. Any failure throws, so no partly read machine escapes.
    std::shared_ptr<Machine> Read() {
        machine_ = std::make_shared<Machine>();
        const Json& root = parsed_.root;
        // The empty pointer names the root in JSON Pointer form.
        if (!root.is_object()) Fail("", "the machine must be a JSON object");
        CheckMembers(root, "", "the machine", {"endpoints", "defaults", "sessions", "faults", "comment"});
        CheckComment(root, "");
        const Json* endpoints = Member(root, "endpoints");
        // "endpoints" is the one required member; the other three sections are optional and
        // skipped when absent.
        if (endpoints == nullptr) Fail("", "the machine has no \"endpoints\" list");
        ReadEndpoints(*endpoints, "/endpoints");
        if (const Json* defaults = Member(root, "defaults")) ReadDefaults(*defaults, "/defaults");
        if (const Json* sessions = Member(root, "sessions")) ReadSessions(*sessions, "/sessions");
        if (const Json* faults = Member(root, "faults")) ReadFaults(*faults, "/faults");
        // Moving hands ownership to the caller and leaves machine_ empty.
        return std::move(machine_);
    }

private:
    // Maps the JSON pointer to a source line and throws. Because it is noreturn, callers can use a
    // value right after the check that would have failed.
    [[noreturn]] void Fail(const std::string& pointer, const std::string& message) const {
        throw MachineFileError(parsed_.LineOf(pointer), message);
    }

    // Returns nullptr when the member is absent, which lets callers treat optional members with a
    // single if.
    static const Json* Member(const Json& object, std::string_view name) {
        const auto found = object.find(std::string(name));
        return found == object.end() ? nullptr : &*found;
    }

    // Compares every key of the object against the allowed list. The first unknown key fails, and
    // the failure points at that member itself. The message lists what was expected, e.g.
    // (expected "Render" or "Capture").
    void CheckMembers(const Json& object, const std::string& pointer, std::string_view what,
                      std::initializer_list<std::string_view> allowed) const {
        for (const auto& member : object.items()) {
            bool known = false;
            for (const auto name : allowed) known = known || member.key() == name;
            if (!known)
                Fail(pointer + PointerToken(member.key()), "unknown member " + Quote(member.key()) + " in " +
                                                               std::string(what) + " (expected " +
                                                               Choices(allowed) + ")");
        }
    }

    // "comment" is optional and otherwise ignored, but if it is present it must be a string.
    void CheckComment(const Json& object, const std::string& pointer) const {
        if (const Json* comment = Member(object, "comment"); comment && !comment->is_string())
            Fail(pointer + "/comment", "\"comment\" must be a string");
    }

    // Requires a JSON string and decodes its UTF-8 into a wide string; name is used only in the
    // error message.
    std::wstring TextOf(const Json& value, const std::string& pointer, std::string_view name) const {
        if (!value.is_string()) Fail(pointer, Quote(name) + " must be a string");
        return platform::DecodeUtf8(value.get_ref<const std::string&>());
    }

    // Resolves an endpoint ID to its index in machine_->endpoints. Only endpoints already read can
    // be found, which is why Read handles endpoints first. The message quotes the raw UTF-8 text
    // as written.
    std::size_t EndpointNamed(const Json& value, const std::string& pointer, std::string_view name) const {
        const std::wstring id = TextOf(value, pointer, name);
        const auto index = machine_->FindEndpoint(id);
        if (!index) Fail(pointer, Quote(name) + " names " + Quote(value.get<std::string>()) + ", which no endpoint has");
        return *index;
    }

    // Gives each element the pointer "/endpoints/<i>", so errors report the line of that element.
    void ReadEndpoints(const Json& list, const std::string& pointer) {
        if (!list.is_array()) Fail(pointer, "\"endpoints\" must be a list");
        for (std::size_t i = 0; i < list.size(); ++i)
            ReadEndpoint(list[i], pointer + "/" + std::to_string(i));
    }

    // Validates one endpoint and appends it. Its index becomes its position in the list, and
    // defaults and sessions refer to it by that index.
    void ReadEndpoint(const Json& object, const std::string& pointer) {
        if (!object.is_object()) Fail(pointer, "each endpoint must be a JSON object");
        CheckMembers(object, pointer, "an endpoint", {"id", "flow", "state", "visible", "volume", "muted", "properties",
                                                            "comment"});
        CheckComment(object, pointer);
        // The object["..."] lookups below are made only after this loop has confirmed that id,
        // flow and state exist.
        for (const char* required : {"id", "flow", "state"})
            if (Member(object, required) == nullptr) Fail(pointer, "the endpoint has no " + Quote(required));

        Endpoint endpoint;
        endpoint.id = TextOf(object["id"], pointer + "/id", "id");
        // Keeps the ID as written for error messages. TextOf has already confirmed it is a string.
        endpoint.idUtf8 = object["id"].get<std::string>();
        if (endpoint.id.empty()) Fail(pointer + "/id", "\"id\" must not be empty");
        if (endpoint.id.find(L'\0') != std::wstring::npos) Fail(pointer + "/id", "\"id\" must not contain U+0000");
        // positionById_ gives the earlier endpoint's index, from which its pointer is rebuilt to
        // report its line. For example, if endpoint 5 repeats the ID of endpoint 2, the message
        // cites the line of "/endpoints/2/id".
        if (const auto earlier = positionById_.find(endpoint.id); earlier != positionById_.end()) {
            const int line = parsed_.LineOf("/endpoints/" + std::to_string(earlier->second) + "/id");
            Fail(pointer + "/id", "endpoint ID " + Quote(endpoint.idUtf8) + " is already used on line " +
                                      std::to_string(line));
        }

        const Json& flow = object["flow"];
        // A non-string flow becomes nullopt, so the type error and the unknown-name error share
        // one message.
        const auto flowValue = flow.is_string() ? FlowByName(flow.get_ref<const std::string&>()) : std::nullopt;
        // eAll is a valid name for FlowByName but not for an endpoint, which has exactly one
        // direction.
        if (!flowValue || *flowValue == eAll) Fail(pointer + "/flow", "\"flow\" must be \"Render\" or \"Capture\"");
        endpoint.flow = static_cast<EDataFlow>(*flowValue);

        const auto state = WholeNumber(object["state"]);
        if (!state || *state > kMaxState) Fail(pointer + "/state", "\"state\" must be a whole number from 0 to 15");
        // The narrowing is exact because the check above bounded state by kMaxState.
        endpoint.state = static_cast<DWORD>(*state);

        if (const Json* visible = Member(object, "visible")) {
            if (!visible->is_boolean()) Fail(pointer + "/visible", "\"visible\" must be true or false");
            endpoint.visible = visible->get<bool>();
        }
        if (const Json* volume = Member(object, "volume")) {
            // The value must be numeric and lie in 0 to 100 inclusive; an integer or a fraction
            // such as 37.5 is accepted.
            if (!volume->is_number() || !(volume->get<double>() >= 0.0 && volume->get<double>() <= 100.0))
                Fail(pointer + "/volume", "\"volume\" must be a number from 0 to 100");
            // Converts the percentage to a 0 to 1 level, so "volume": 50 stores 0.5.
            endpoint.level = static_cast<float>(volume->get<double>() / 100.0);
        }
        if (const Json* muted = Member(object, "muted")) {
            if (!muted->is_boolean()) Fail(pointer + "/muted", "\"muted\" must be true or false");
            endpoint.muted = muted->get<bool>();
        }
        if (const Json* properties = Member(object, "properties"))
            ReadProperties(*properties, pointer + "/properties", endpoint);
        // The size is taken before push_back, so it equals the index the new endpoint receives.
        positionById_.emplace(endpoint.id, machine_->endpoints.size());
        machine_->endpoints.push_back(std::move(endpoint));
    }

    // Each allowed key becomes Text for a string or Number for a whole number up to 0xFFFFFFFF. A
    // null value stores a default-constructed PropertyValue, and any other value fails.
    void ReadProperties(const Json& object, const std::string& pointer, Endpoint& endpoint) const {
        if (!object.is_object()) Fail(pointer, "\"properties\" must be a JSON object");
        std::initializer_list<std::string_view> names = {"DeviceDesc", "FriendlyName", "AudioEndpoint_GUID",
                                                         "IconPath"};
        CheckMembers(object, pointer, "\"properties\"", names);
        for (const auto& member : object.items()) {
            const std::string memberPointer = pointer + PointerToken(member.key());
            const Json& value = member.value();
            PropertyValue property;
            if (value.is_string()) {
                property.kind = PropertyValue::Kind::Text;
                property.text = platform::DecodeUtf8(value.get_ref<const std::string&>());
                // Handed out as a C string, the text would end there.
                if (property.text.find(L'\0') != std::wstring::npos)
                    Fail(memberPointer, "property " + Quote(member.key()) + " must not contain U+0000");
            } else if (const auto number = WholeNumber(value); number && *number <= 0xFFFFFFFFu) {
                property.kind = PropertyValue::Kind::Number;
                property.number = static_cast<std::uint32_t>(*number);
            } else if (!value.is_null()) {
                Fail(memberPointer, "property " + Quote(member.key()) +
                                        " must be a string, a whole number from 0 to 4294967295, or null");
            }
            endpoint.properties[member.key()] = std::move(property);
        }
    }

    // Fills machine_->defaults[flow][role] with endpoint indexes. Every named endpoint must exist
    // and must have the flow it is listed under.
    void ReadDefaults(const Json& object, const std::string& pointer) {
        if (!object.is_object()) Fail(pointer, "\"defaults\" must be a JSON object");
        CheckMembers(object, pointer, "\"defaults\"", {"Render", "Capture"});
        for (const auto& flowMember : object.items()) {
            // The dereference relies on CheckMembers having limited the keys to "Render" and
            // "Capture".
            const int flow = *FlowByName(flowMember.key());
            const std::string flowPointer = pointer + PointerToken(flowMember.key());
            const Json& roles = flowMember.value();
            if (!roles.is_object()) Fail(flowPointer, "the defaults for " + Quote(flowMember.key()) + " must be a JSON object");
            CheckMembers(roles, flowPointer, "the defaults for " + Quote(flowMember.key()),
                         {"Console", "Multimedia", "Communications"});
            for (const auto& roleMember : roles.items()) {
                // As with flows, CheckMembers has already limited the role keys to the three names
                // that RoleByName is given here.
                const int role = *RoleByName(roleMember.key());
                const std::string rolePointer = flowPointer + PointerToken(roleMember.key());
                const std::size_t index = EndpointNamed(roleMember.value(), rolePointer, roleMember.key());
                // Naming a Capture endpoint under "Render" fails here, and the message names the
                // endpoint's actual flow.
                if (machine_->endpoints[index].flow != flow)
                    Fail(rolePointer, "the " + flowMember.key() + " default " + Quote(roleMember.key()) +
                                          " names " + Quote(machine_->endpoints[index].idUtf8) + ", a " +
                                          FlowName(machine_->endpoints[index].flow) + " endpoint");
                machine_->defaults[static_cast<std::size_t>(flow)][static_cast<std::size_t>(role)] = index;
            }
        }
    }

    // Gives each element the pointer "/sessions/<i>", so errors report that element's line.
    void ReadSessions(const Json& list, const std::string& pointer) {
        if (!list.is_array()) Fail(pointer, "\"sessions\" must be a list");
        for (std::size_t i = 0; i < list.size(); ++i)
            ReadSession(list[i], pointer + "/" + std::to_string(i));
    }

    // Validates one session and appends it. Only id and endpoint are required; every other field
    // keeps the AudioSession default when it is absent.
    void ReadSession(const Json& object, const std::string& pointer) {
        if (!object.is_object()) Fail(pointer, "each session must be a JSON object");
        CheckMembers(object, pointer, "a session",
                     {"id", "endpoint", "processId", "process", "name", "iconPath", "state", "systemSounds", "volume",
                      "muted", "comment"});
        CheckComment(object, pointer);
        for (const char* required : {"id", "endpoint"})
            if (Member(object, required) == nullptr) Fail(pointer, "the session has no " + Quote(required));

        AudioSession session;
        session.id = TextOf(object["id"], pointer + "/id", "id");
        if (session.id.empty()) Fail(pointer + "/id", "\"id\" must not be empty");
        if (session.id.find(L'\0') != std::wstring::npos) Fail(pointer + "/id", "\"id\" must not contain U+0000");
        // Sessions are appended in order, so the index FindSession returns is also the earlier
        // session's position under "/sessions", which gives its line.
        if (const auto earlier = machine_->FindSession(session.id))
            Fail(pointer + "/id", "session ID " + Quote(object["id"].get<std::string>()) + " is already used on line " +
                                      std::to_string(parsed_.LineOf("/sessions/" + std::to_string(*earlier) + "/id")));
        // The endpoint must be one of those already read from "endpoints".
        session.endpoint = EndpointNamed(object["endpoint"], pointer + "/endpoint", "endpoint");
        if (const Json* processId = Member(object, "processId")) {
            const auto value = WholeNumber(*processId);
            if (!value || *value > 0xFFFFFFFFu)
                Fail(pointer + "/processId", "\"processId\" must be a whole number from 0 to 4294967295");
            session.processId = static_cast<DWORD>(*value);
        }
        // Pairs each optional text member with the field it fills, so one loop applies the same
        // type and U+0000 checks to all three.
        for (const auto& [name, text] : {std::pair<const char*, std::wstring*>{"process", &session.process},
                                         {"name", &session.name}, {"iconPath", &session.iconPath}}) {
            if (const Json* value = Member(object, name)) {
                *text = TextOf(*value, pointer + "/" + name, name);
                // Handed out as a C string, the text would end there.
                if (text->find(L'\0') != std::wstring::npos)
                    Fail(pointer + "/" + name, Quote(name) + " must not contain U+0000");
            }
        }
        if (const Json* state = Member(object, "state")) {
            // A non-string state becomes nullopt and gets the same message as an unknown name.
            const auto value = state->is_string() ? SessionStateByName(state->get_ref<const std::string&>()) : std::nullopt;
            if (!value) Fail(pointer + "/state", "\"state\" must be " + Choices({"Active", "Inactive", "Expired"}));
            session.state = *value;
        }
        if (const Json* systemSounds = Member(object, "systemSounds")) {
            if (!systemSounds->is_boolean()) Fail(pointer + "/systemSounds", "\"systemSounds\" must be true or false");
            session.systemSounds = systemSounds->get<bool>();
        }
        if (const Json* volume = Member(object, "volume")) {
            if (!volume->is_number() || !(volume->get<double>() >= 0.0 && volume->get<double>() <= 100.0))
                Fail(pointer + "/volume", "\"volume\" must be a number from 0 to 100");
            // Same conversion as for endpoints: 25 becomes 0.25.
            session.level = static_cast<float>(volume->get<double>() / 100.0);
        }
        if (const Json* muted = Member(object, "muted")) {
            if (!muted->is_boolean()) Fail(pointer + "/muted", "\"muted\" must be true or false");
            session.muted = muted->get<bool>();
        }
        machine_->sessions.push_back(std::move(session));
    }

    // Faults are validated one by one and added to machine_->faults in file order.
    void ReadFaults(const Json& list, const std::string& pointer) {
        if (!list.is_array()) Fail(pointer, "\"faults\" must be a list");
        for (std::size_t i = 0; i < list.size(); ++i)
            machine_->faults.Add(ReadFault(list[i], pointer + "/" + std::to_string(i)));
    }

    // The call name selects a CallTraits entry, which decides whether "null" is allowed and which
    // filters apply. An unknown call fails before any other member is looked at.
    Fault ReadFault(const Json& object, const std::string& pointer) const {
        if (!object.is_object()) Fail(pointer, "each fault must be a JSON object");
        CheckMembers(object, pointer, "a fault",
                     {"call", "hr", "null", "kill", "index", "id", "key", "flow", "role", "class", "session", "comment"});
        CheckComment(object, pointer);
        const Json* call = Member(object, "call");
        if (call == nullptr) Fail(pointer, "the fault has no \"call\"");
        if (!call->is_string()) Fail(pointer + "/call", "\"call\" must be a string");
        Fault fault;
        fault.call = call->get<std::string>();
        const CallTraits* traits = FindCall(fault.call);
        if (traits == nullptr) Fail(pointer + "/call", "unknown call " + Quote(fault.call));

        ReadOutcome(object, pointer, *traits, fault);
        ReadFilters(object, pointer, *traits, fault);
        return fault;
    }

    // Exactly one outcome must be chosen: "kill": true, "null": true, or an "hr". For example,
    // {"kill": true, "hr": "0x80004005"} fails at /kill, {"null": true, "hr": ...} fails at /hr,
    // and {"null": false} with no hr fails for lack of an outcome.
    void ReadOutcome(const Json& object, const std::string& pointer, const CallTraits& traits, Fault& fault) const {
        if (const Json* kill = Member(object, "kill")) {
            if (!kill->is_boolean()) Fail(pointer + "/kill", "\"kill\" must be true or false");
            fault.killsProcess = kill->get<bool>();
        }
        if (const Json* null = Member(object, "null")) {
            if (!null->is_boolean()) Fail(pointer + "/null", "\"null\" must be true or false");
            fault.returnsNull = null->get<bool>();
            // traits.nullable marks calls that hand back an interface or string, since only those
            // have something that can be null.
            if (fault.returnsNull && !traits.nullable)
                Fail(pointer + "/null", "\"null\" does not apply to " + Quote(traits.name) +
                                            ", which returns no interface or string");
        }
        const Json* hr = Member(object, "hr");
        if (fault.killsProcess && (hr != nullptr || fault.returnsNull))
            Fail(pointer + "/kill", "a fault has one of \"hr\", \"null\": true and \"kill\": true");
        if (fault.returnsNull && hr != nullptr) Fail(pointer + "/hr", "a fault has either \"hr\" or \"null\": true, not both");
        // With null or kill chosen, fault.hr is left at its default.
        if (fault.returnsNull || fault.killsProcess) return;
        if (hr == nullptr) Fail(pointer, "the fault needs \"hr\", \"null\": true or \"kill\": true");
        const auto value = hr->is_string() ? ParseHex(hr->get_ref<const std::string&>()) : std::nullopt;
        if (!value) Fail(pointer + "/hr", "\"hr\" must be a hexadecimal HRESULT such as \"0x80070005\"");
        // A success code would make the call report success with nothing in
        // its results; "null" is the way to ask for that.
        if ((*value & 0x80000000u) == 0) Fail(pointer + "/hr", "\"hr\" must be a failure code (0x80000000 or above)");
        fault.hr = static_cast<HRESULT>(*value);
    }

    // First rejects any filter member that the call's traits.filters mask lacks, before any value
    // is parsed. A filter on the wrong call therefore fails even when its value would be valid,
    // and the checks below see only applicable filters.
    void ReadFilters(const Json& object, const std::string& pointer, const CallTraits& traits, Fault& fault) const {
        struct FilterName {
            const char* name;
            FaultFilter bit;
        };
        for (const FilterName filter : {FilterName{"index", kFilterIndex}, FilterName{"id", kFilterId},
                                        FilterName{"key", kFilterKey}, FilterName{"flow", kFilterFlow},
                                        FilterName{"role", kFilterRole}, FilterName{"class", kFilterClass},
                                        FilterName{"session", kFilterSession}}) {
            if (Member(object, filter.name) != nullptr && (traits.filters & filter.bit) == 0)
                Fail(pointer + "/" + filter.name,
                     "filter " + Quote(filter.name) + " does not apply to " + Quote(traits.name));
        }
        if (const Json* index = Member(object, "index")) {
            const auto value = WholeNumber(*index);
            if (!value || *value > 0xFFFFFFFFu)
                Fail(pointer + "/index", "\"index\" must be a whole number from 0 to 4294967295");
            fault.index = static_cast<std::uint32_t>(*value);
        }
        // The ID must name an existing endpoint, and the fault stores that endpoint's decoded ID.
        if (const Json* id = Member(object, "id"))
            fault.id = machine_->endpoints[EndpointNamed(*id, pointer + "/id", "id")].id;
        // The session must already exist. Read handles "sessions" before "faults", so every listed
        // session can be found here.
        if (const Json* session = Member(object, "session")) {
            const std::wstring id = TextOf(*session, pointer + "/session", "session");
            if (!machine_->FindSession(id))
                Fail(pointer + "/session", "\"session\" names " + Quote(session->get<std::string>()) + ", which no session has");
            fault.session = id;
        }
        // A non-string key never matches a property name, so it fails with the same message as an
        // unknown name.
        if (const Json* key = Member(object, "key")) {
            bool known = false;
            for (const auto& property : PropertyNames())
                known = known || (key->is_string() && key->get_ref<const std::string&>() == property.name);
            if (!known)
                Fail(pointer + "/key", "\"key\" must be " +
                                           Choices({"DeviceDesc", "FriendlyName", "AudioEndpoint_GUID", "IconPath"}));
            fault.key = key->get<std::string>();
        }
        if (const Json* flow = Member(object, "flow")) {
            const auto value = flow->is_string() ? FlowByName(flow->get_ref<const std::string&>()) : std::nullopt;
            // "All" is accepted only when traits.flowMayBeAll is set, and the message lists "All"
            // only in that case.
            if (!value || (*value == eAll && !traits.flowMayBeAll))
                Fail(pointer + "/flow", traits.flowMayBeAll ? "\"flow\" must be \"Render\", \"Capture\" or \"All\""
                                                            : "\"flow\" must be \"Render\" or \"Capture\"");
            fault.flow = *value;
        }
        if (const Json* role = Member(object, "role")) {
            const auto value = role->is_string() ? RoleByName(role->get_ref<const std::string&>()) : std::nullopt;
            if (!value) Fail(pointer + "/role", "\"role\" must be " + Choices({"Console", "Multimedia", "Communications"}));
            fault.role = *value;
        }
        // Matched against kClassNames; a non-string class never matches.
        if (const Json* className = Member(object, "class")) {
            bool known = false;
            for (const auto name : kClassNames)
                known = known || (className->is_string() && className->get_ref<const std::string&>() == name);
            if (!known) Fail(pointer + "/class", "\"class\" must be " + Choices(kClassNames));
            fault.className = className->get<std::string>();
        }
    }

    // The parsed document with its line lookup, used by Fail and by the duplicate-ID messages.
    const JsonWithLines& parsed_;
    // The machine being filled; Read moves it out when it finishes.
    std::shared_ptr<Machine> machine_;
    // Large machines are checked for duplicate IDs without a search per endpoint.
    std::unordered_map<std::wstring, std::size_t> positionById_;
};

}  // namespace

// Either returns a complete machine or throws MachineFileError for the first problem found.
std::shared_ptr<Machine> ReadMachine(const JsonWithLines& parsed) { return MachineReader(parsed).Read(); }

}  // namespace sim
