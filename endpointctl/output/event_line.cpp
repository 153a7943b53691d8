/*
 * Builds the one-line JSON objects that `watch` prints. Each line starts as "{", takes members
 * appended in a fixed order, and is closed with "}". A member's value is either a quoted JSON
 * string literal or text that is already JSON, such as a percentage or a boolean.
 */
#include "output/event_line.h"

#include "defsound/roles.h"
#include "output/json_text.h"
#include "output/volume_record.h"

namespace {

const wchar_t* KindName(DefSound::EventKind kind) {
    switch (kind) {
    case DefSound::EventKind::DefaultChanged: return L"DefaultChanged";
    case DefSound::EventKind::Added: return L"Added";
    case DefSound::EventKind::Removed: return L"Removed";
    case DefSound::EventKind::StateChanged: return L"StateChanged";
    case DefSound::EventKind::VolumeChanged: return L"VolumeChanged";
    }
    // Reached only for a kind value outside the switch; it then gives an empty name.
    return L"";
}

// A flow the endpoint was never seen with is written as an empty string.
std::wstring FlowText(std::optional<DefSound::Flow> flow) {
    // A flow that FlowName has no name for is written as an empty string too.
    const wchar_t* name = flow ? DefSound::FlowName(*flow) : nullptr;
    return name != nullptr ? name : L"";
}

// A member whose value is already JSON: a number or a boolean.
void AddRawMember(std::wstring& line, const wchar_t* key, std::wstring_view json) {
    // A size above 1 means a member already follows the opening brace, so a comma goes first: "{"
    // becomes {"Event" : "Ready", and a second member then adds , "ID" : ...
    line += line.size() > 1 ? L", \"" : L"\"";
    line += key;
    line += L"\" : ";
    line += json;
}

void AddMember(std::wstring& line, const wchar_t* key, std::wstring_view value) {
    // The value is quoted and escaped by JsonStringLiteral, so quotes, backslashes and control
    // characters in names still give one parseable line.
    AddRawMember(line, key, JsonStringLiteral(value));
}

// "Volume" (a percentage, as volume writes it) and "Muted".
void AddVolume(std::wstring& line, float level, bool muted) {
    AddRawMember(line, L"Volume", PercentText(level));
    AddRawMember(line, L"Muted", muted ? L"true" : L"false");
}

}  // namespace

std::wstring ReadyLine() {
    std::wstring line = L"{";
    AddMember(line, L"Event", L"Ready");
    return line + L"}";
}

std::wstring EventLine(const DefSound::CEndpointEvent& event, const DefSound::CEndpointIdentity& endpoint) {
    std::wstring line = L"{";
    AddMember(line, L"Event", KindName(event.kind));
    AddMember(line, L"ID", event.id);
    AddMember(line, L"Name", endpoint.name);
    // The flow carried by the event is preferred; the flow known for the endpoint is used only
    // when the event has none.
    AddMember(line, L"Flow", FlowText(event.flow ? event.flow : endpoint.flow));
    // At most one of these kind-specific groups applies, since the kinds exclude each other.
    if (event.kind == DefSound::EventKind::DefaultChanged)
        AddMember(line, L"Role", DefSound::DescriptorOf(event.role).name);
    if (event.kind == DefSound::EventKind::StateChanged)
        AddMember(line, L"State", DefSound::StateFlagsText(event.state));
    if (event.kind == DefSound::EventKind::VolumeChanged) AddVolume(line, event.level, event.muted);
    return line + L"}";
}

std::wstring DefaultLine(const DefSound::CDefaultEndpoint& endpoint, DefSound::Flow flow, DefSound::Role role) {
    std::wstring line = L"{";
    AddMember(line, L"Event", L"Default");
    AddMember(line, L"ID", endpoint.id);
    AddMember(line, L"Name", endpoint.name);
    AddMember(line, L"Flow", FlowText(flow));
    AddMember(line, L"Role", DefSound::DescriptorOf(role).name);
    // Volume and Muted appear only when the endpoint has a volume value.
    if (endpoint.volume) AddVolume(line, endpoint.volume->level, endpoint.volume->muted);
    return line + L"}";
}
