// Reading machine files: what a valid file becomes, and the one-line error
// (file, line, what is wrong) for each kind of malformed machine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "machine_loader.h"
#include "platform/utf8.h"
#include "sim_test_support.h"

namespace sim {
namespace {

using simtest::TempDir;

TEST(MachineLoader, ReadsEndpointsDefaultsAndFaultsInFileOrder) {
    // The first fault matches only Item at index 1, and the second makes GetId return null for
    // endpoint c1. Each "comment" member is accepted and plays no part.
    const LoadResult result = LoadMachineText("m.json", simtest::StandardMachine(R"j([
        {"call": "IMMDeviceCollection::Item", "hr": "0x8007000e", "index": 1, "comment": "second item"},
        {"call": "IMMDevice::GetId", "null": true, "id": "c1"}])j"));
    // ASSERT rather than EXPECT, because every later line dereferences the machine; the streamed
    // error shows why loading failed.
    ASSERT_NE(result.machine, nullptr) << result.error;
    const Machine& machine = *result.machine;
    // The indexes used below depend on the standard machine's five endpoints keeping their file
    // order.
    ASSERT_EQ(machine.endpoints.size(), 5u);
    EXPECT_EQ(machine.endpoints[0].id, L"r1");
    EXPECT_EQ(machine.endpoints[2].flow, eCapture);
    // Endpoint 1's state is read as given, here DEVICE_STATE_UNPLUGGED.
    EXPECT_EQ(machine.endpoints[1].state, DEVICE_STATE_UNPLUGGED);
    EXPECT_FALSE(machine.endpoints[2].visible);
    // Endpoint 2 is hidden, so whatever state the file gives it, it reports DEVICE_STATE_DISABLED.
    EXPECT_EQ(machine.endpoints[2].ReportedState(), DEVICE_STATE_DISABLED);
    // The name mixes a two-byte, a three-byte and a four-byte UTF-8 sequence, so all three
    // decoding paths into the wide string are checked.
    EXPECT_EQ(machine.endpoints[2].properties.at("FriendlyName").text, L"Mikrofon \u00e9\u4e2d \U0001F3A4");
    // A property's kind follows its JSON type in the file; the error rows below list a string, a
    // whole number and null as the allowed types.
    EXPECT_EQ(machine.endpoints[0].properties.at("IconPath").kind, PropertyValue::Kind::Number);
    EXPECT_EQ(machine.endpoints[1].properties.at("DeviceDesc").kind, PropertyValue::Kind::Empty);
    // defaults holds indexes into endpoints, not IDs: 0 is the endpoint r1.
    EXPECT_EQ(machine.defaults[eRender][eConsole], 0u);
    EXPECT_EQ(machine.defaults[eRender][eMultimedia], 1u);
    // has_value rather than a comparison with 0: index 0 is a real endpoint, so only an empty
    // optional can mean that there is no default.
    EXPECT_FALSE(machine.defaults[eRender][eCommunications].has_value());
    // Capture defaults index into the same single endpoints vector, so the capture default is
    // named by its position among all the endpoints.
    EXPECT_EQ(machine.defaults[eCapture][eCommunications], 2u);

    const std::wstring c1 = L"c1";
    CallSite site;
    site.call = "IMMDevice::GetId";
    // site.id holds the address of c1, so c1 must outlive every Find below.
    site.id = &c1;
    // The GetId fault is filtered by id, so it matches this site because the id equals c1.
    const Fault* fault = machine.faults.Find(site);
    ASSERT_NE(fault, nullptr);
    EXPECT_TRUE(fault->returnsNull);
    // The site is reused, and id still points at c1. The Item fault has no id filter, so the id
    // left over does not stop it matching.
    site.call = "IMMDeviceCollection::Item";
    site.index = 1;
    fault = machine.faults.Find(site);
    ASSERT_NE(fault, nullptr);
    // The hr string "0x8007000e" is read regardless of case, as the HRESULT 0x8007000E.
    EXPECT_EQ(fault->hr, static_cast<HRESULT>(0x8007000Eu));
}

TEST(MachineLoader, AcceptsAnEmptyMachineAndComments) {
    // Empty endpoints, defaults and faults are all valid, as is a top-level comment.
    const LoadResult result =
        LoadMachineText("m.json", R"j({"comment": "nothing here", "endpoints": [], "defaults": {}, "faults": []})j");
    ASSERT_NE(result.machine, nullptr) << result.error;
    EXPECT_TRUE(result.machine->endpoints.empty());
}

// A text that must be refused, with the exact error it must produce.
struct MalformedMachine {
    const char* name;
    const char* text;
    // The whole message is compared, so a change of wording or of line number fails the row.
    const char* error;  // the whole line, after "m.json:"
};

// Lets gtest name a failing row instead of dumping its bytes.
void PrintTo(const MalformedMachine& row, std::ostream* out) { *out << row.name; }

class MalformedMachines : public ::testing::TestWithParam<MalformedMachine> {};

TEST_P(MalformedMachines, AreReportedWithTheirLine) {
    // The text is a string literal, so the parsed view into it outlives the load.
    const LoadResult result = LoadMachineText("m.json", GetParam().text);
    // A refused file must not leave a partly read machine behind.
    EXPECT_EQ(result.machine, nullptr);
    EXPECT_EQ(result.error, std::string("m.json:") + GetParam().error);
}

// One endpoint per line from line 3 on, so rows can name lines plainly.
#define ENDPOINTS_THEN(rest) "{\n\"endpoints\": [\n" R"j({"id": "r", "flow": "Render", "state": 1},)j" "\n" \
    R"j({"id": "c", "flow": "Capture", "state": 1}],)j" "\n" rest "\n}"

const MalformedMachine kMalformed[] = {
    {"root_is_a_list", "[]", "1: the machine must be a JSON object"},
    {"no_endpoints", "{\n}", "1: the machine has no \"endpoints\" list"},
    {"unknown_top_member", "{\n\"endpoints\": [],\n\"endpont\": []\n}",
     "3: unknown member \"endpont\" in the machine (expected \"endpoints\", \"defaults\", \"sessions\", \"faults\" or "
     "\"comment\")"},
    {"endpoints_not_a_list", "{\"endpoints\": {}}", "1: \"endpoints\" must be a list"},
    {"endpoint_not_an_object_number_at_line_end", "{\"endpoints\": [\n5\n]}",
     "2: each endpoint must be a JSON object"},
    {"endpoint_without_flow", "{\"endpoints\": [\n{\"id\": \"a\",\n \"state\": 1}]}",
     "2: the endpoint has no \"flow\""},
    {"unknown_endpoint_member", "{\"endpoints\": [{\"id\": \"a\", \"flow\": \"Render\", \"state\": 1,\n\"flwo\": 1}]}",
     "2: unknown member \"flwo\" in an endpoint (expected \"id\", \"flow\", \"state\", \"visible\", \"volume\", "
     "\"muted\", \"properties\" or \"comment\")"},
    {"flow_misspelt", "{\"endpoints\": [{\"id\": \"a\",\n\"flow\": \"Rendr\", \"state\": 1}]}",
     "2: \"flow\" must be \"Render\" or \"Capture\""},
    {"flow_all", "{\"endpoints\": [{\"id\": \"a\", \"flow\": \"All\", \"state\": 1}]}",
     "1: \"flow\" must be \"Render\" or \"Capture\""},
    {"state_too_big", "{\"endpoints\": [{\"id\": \"a\", \"flow\": \"Render\",\n\"state\": 16}]}",
     "2: \"state\" must be a whole number from 0 to 15"},
    {"state_negative", "{\"endpoints\": [{\"id\": \"a\", \"flow\": \"Render\", \"state\": -1}]}",
     "1: \"state\" must be a whole number from 0 to 15"},
    {"state_fraction", "{\"endpoints\": [{\"id\": \"a\", \"flow\": \"Render\", \"state\": 1.5}]}",
     "1: \"state\" must be a whole number from 0 to 15"},
    {"state_text", "{\"endpoints\": [{\"id\": \"a\", \"flow\": \"Render\", \"state\": \"1\"}]}",
     "1: \"state\" must be a whole number from 0 to 15"},
    {"visible_text", "{\"endpoints\": [{\"id\": \"a\", \"flow\": \"Render\", \"state\": 1, \"visible\": \"no\"}]}",
     "1: \"visible\" must be true or false"},
    {"volume_above_100", "{\"endpoints\": [{\"id\": \"a\", \"flow\": \"Render\", \"state\": 1,\n\"volume\": 100.5}]}",
     "2: \"volume\" must be a number from 0 to 100"},
    {"volume_negative", "{\"endpoints\": [{\"id\": \"a\", \"flow\": \"Render\", \"state\": 1, \"volume\": -1}]}",
     "1: \"volume\" must be a number from 0 to 100"},
    {"volume_text", "{\"endpoints\": [{\"id\": \"a\", \"flow\": \"Render\", \"state\": 1, \"volume\": \"50\"}]}",
     "1: \"volume\" must be a number from 0 to 100"},
    {"muted_number", "{\"endpoints\": [{\"id\": \"a\", \"flow\": \"Render\", \"state\": 1, \"muted\": 1}]}",
     "1: \"muted\" must be true or false"},
    {"id_number", "{\"endpoints\": [{\"id\": 1, \"flow\": \"Render\", \"state\": 1}]}", "1: \"id\" must be a string"},
    {"id_empty", "{\"endpoints\": [{\"id\": \"\", \"flow\": \"Render\", \"state\": 1}]}",
     "1: \"id\" must not be empty"},
    {"id_with_nul", "{\"endpoints\": [{\"id\": \"a\\u0000b\", \"flow\": \"Render\", \"state\": 1}]}",
     "1: \"id\" must not contain U+0000"},
    {"duplicate_id", "{\"endpoints\": [\n{\"id\": \"a\", \"flow\": \"Render\", \"state\": 1},\n"
                     "{\"id\": \"a\", \"flow\": \"Capture\", \"state\": 1}]}",
     "3: endpoint ID \"a\" is already used on line 2"},
    {"unknown_property", "{\"endpoints\": [{\"id\": \"a\", \"flow\": \"Render\", \"state\": 1, \"properties\":\n"
                         "{\"FriendlyNmae\": \"x\"}}]}",
     "2: unknown member \"FriendlyNmae\" in \"properties\" (expected \"DeviceDesc\", \"FriendlyName\", "
     "\"AudioEndpoint_GUID\" or \"IconPath\")"},
    {"property_boolean", "{\"endpoints\": [{\"id\": \"a\", \"flow\": \"Render\", \"state\": 1, \"properties\": "
                         "{\"FriendlyName\": true}}]}",
     "1: property \"FriendlyName\" must be a string, a whole number from 0 to 4294967295, or null"},
    {"property_too_big", "{\"endpoints\": [{\"id\": \"a\", \"flow\": \"Render\", \"state\": 1, \"properties\": "
                         "{\"IconPath\": 4294967296}}]}",
     "1: property \"IconPath\" must be a string, a whole number from 0 to 4294967295, or null"},
    {"defaults_unknown_flow", ENDPOINTS_THEN("\"defaults\": {\"Renderr\": {}}"),
     "5: unknown member \"Renderr\" in \"defaults\" (expected \"Render\" or \"Capture\")"},
    {"defaults_unknown_role", ENDPOINTS_THEN("\"defaults\": {\"Render\": {\"Consol\": \"r\"}}"),
     "5: unknown member \"Consol\" in the defaults for \"Render\" (expected \"Console\", \"Multimedia\" or "
     "\"Communications\")"},
    {"default_names_no_endpoint", ENDPOINTS_THEN("\"defaults\": {\"Render\": {\"Console\": \"x\"}}"),
     "5: \"Console\" names \"x\", which no endpoint has"},
    {"default_of_other_flow", ENDPOINTS_THEN("\"defaults\": {\"Render\": {\"Console\": \"c\"}}"),
     "5: the Render default \"Console\" names \"c\", a Capture endpoint"},
    {"default_null", ENDPOINTS_THEN("\"defaults\": {\"Capture\": {\"Console\": null}}"),
     "5: \"Console\" must be a string"},
    {"faults_not_a_list", ENDPOINTS_THEN("\"faults\": {}"), "5: \"faults\" must be a list"},
    {"fault_unknown_call", ENDPOINTS_THEN("\"faults\": [{\"call\": \"IMMDevice::GetStat\", \"hr\": \"0x80004005\"}]"),
     "5: unknown call \"IMMDevice::GetStat\""},
    {"fault_without_call", ENDPOINTS_THEN("\"faults\": [\n{\"hr\": \"0x80004005\"}]"), "6: the fault has no \"call\""},
    {"fault_unknown_member", ENDPOINTS_THEN("\"faults\": [{\"call\": \"IMMDevice::GetState\", \"hr\": \"0x80004005\", "
                                            "\"idx\": 1}]"),
     "5: unknown member \"idx\" in a fault (expected \"call\", \"hr\", \"null\", \"kill\", \"index\", \"id\", \"key\", "
     "\"flow\", \"role\", \"class\", \"session\" or \"comment\")"},
    {"hr_not_hex", ENDPOINTS_THEN("\"faults\": [{\"call\": \"IMMDevice::GetState\", \"hr\": \"0x8000400G\"}]"),
     "5: \"hr\" must be a hexadecimal HRESULT such as \"0x80070005\""},
    {"hr_without_0x", ENDPOINTS_THEN("\"faults\": [{\"call\": \"IMMDevice::GetState\", \"hr\": \"80004005\"}]"),
     "5: \"hr\" must be a hexadecimal HRESULT such as \"0x80070005\""},
    {"hr_too_long", ENDPOINTS_THEN("\"faults\": [{\"call\": \"IMMDevice::GetState\", \"hr\": \"0x180004005\"}]"),
     "5: \"hr\" must be a hexadecimal HRESULT such as \"0x80070005\""},
    {"hr_number", ENDPOINTS_THEN("\"faults\": [{\"call\": \"IMMDevice::GetState\", \"hr\": 2147500037}]"),
     "5: \"hr\" must be a hexadecimal HRESULT such as \"0x80070005\""},
    {"hr_success_code", ENDPOINTS_THEN("\"faults\": [{\"call\": \"IMMDevice::GetState\", \"hr\": \"0x00000001\"}]"),
     "5: \"hr\" must be a failure code (0x80000000 or above)"},
    {"neither_hr_nor_null", ENDPOINTS_THEN("\"faults\": [{\"call\": \"IMMDevice::GetState\", \"null\": false}]"),
     "5: the fault needs \"hr\", \"null\": true or \"kill\": true"},
    {"kill_not_boolean", ENDPOINTS_THEN("\"faults\": [{\"call\": \"IMMDevice::GetState\", \"kill\": 1}]"),
     "5: \"kill\" must be true or false"},
    {"kill_with_hr", ENDPOINTS_THEN("\"faults\": [{\"call\": \"IMMDevice::GetState\", \"kill\": true, "
                                    "\"hr\": \"0x80004005\"}]"),
     "5: a fault has one of \"hr\", \"null\": true and \"kill\": true"},
    {"both_hr_and_null", ENDPOINTS_THEN("\"faults\": [{\"call\": \"IMMDevice::GetId\", \"null\": true, "
                                        "\"hr\": \"0x80004005\"}]"),
     "5: a fault has either \"hr\" or \"null\": true, not both"},
    {"null_for_a_state", ENDPOINTS_THEN("\"faults\": [{\"call\": \"IMMDevice::GetState\", \"null\": true}]"),
     "5: \"null\" does not apply to \"IMMDevice::GetState\", which returns no interface or string"},
    {"filter_not_for_call", ENDPOINTS_THEN("\"faults\": [{\"call\": \"IMMDevice::GetState\", \"hr\": \"0x80004005\", "
                                           "\"key\": \"FriendlyName\"}]"),
     "5: filter \"key\" does not apply to \"IMMDevice::GetState\""},
    {"index_negative", ENDPOINTS_THEN("\"faults\": [{\"call\": \"IMMDevice::GetState\", \"hr\": \"0x80004005\", "
                                      "\"index\": -1}]"),
     "5: \"index\" must be a whole number from 0 to 4294967295"},
    {"fault_id_unknown", ENDPOINTS_THEN("\"faults\": [{\"call\": \"IMMDevice::GetState\", \"hr\": \"0x80004005\", "
                                        "\"id\": \"rr\"}]"),
     "5: \"id\" names \"rr\", which no endpoint has"},
    {"fault_key_unknown", ENDPOINTS_THEN("\"faults\": [{\"call\": \"IPropertyStore::GetValue\", \"hr\": "
                                         "\"0x80004005\", \"key\": \"Name\"}]"),
     "5: \"key\" must be \"DeviceDesc\", \"FriendlyName\", \"AudioEndpoint_GUID\" or \"IconPath\""},
    {"fault_flow_all_for_device", ENDPOINTS_THEN("\"faults\": [{\"call\": \"IMMDevice::GetState\", \"hr\": "
                                                 "\"0x80004005\", \"flow\": \"All\"}]"),
     "5: \"flow\" must be \"Render\" or \"Capture\""},
    {"fault_role_unknown", ENDPOINTS_THEN("\"faults\": [{\"call\": \"IMMDeviceEnumerator::GetDefaultAudioEndpoint\", "
                                          "\"hr\": \"0x80004005\", \"role\": \"Multi\"}]"),
     "5: \"role\" must be \"Console\", \"Multimedia\" or \"Communications\""},
    {"fault_class_unknown", ENDPOINTS_THEN("\"faults\": [{\"call\": \"OleRun\", \"hr\": \"0x80004005\", "
                                           "\"class\": \"PolicyConfig\"}]"),
     "5: \"class\" must be \"MMDeviceEnumerator\", \"CPolicyConfigVista\" or \"CPolicyConfig\""},
    {"sessions_not_a_list", ENDPOINTS_THEN("\"sessions\": {}"), "5: \"sessions\" must be a list"},
    {"session_without_endpoint", ENDPOINTS_THEN("\"sessions\": [\n{\"id\": \"s\"}]"), "6: the session has no \"endpoint\""},
    {"session_endpoint_unknown", ENDPOINTS_THEN("\"sessions\": [{\"id\": \"s\", \"endpoint\": \"x\"}]"),
     "5: \"endpoint\" names \"x\", which no endpoint has"},
    {"session_unknown_member", ENDPOINTS_THEN("\"sessions\": [{\"id\": \"s\", \"endpoint\": \"r\", \"pid\": 1}]"),
     "5: unknown member \"pid\" in a session (expected \"id\", \"endpoint\", \"processId\", \"process\", \"name\", "
     "\"iconPath\", \"state\", \"systemSounds\", \"volume\", \"muted\" or \"comment\")"},
    {"session_duplicate_id", ENDPOINTS_THEN("\"sessions\": [{\"id\": \"s\", \"endpoint\": \"r\"},\n"
                                            "{\"id\": \"s\", \"endpoint\": \"c\"}]"),
     "6: session ID \"s\" is already used on line 5"},
    {"session_state_unknown", ENDPOINTS_THEN("\"sessions\": [{\"id\": \"s\", \"endpoint\": \"r\", \"state\": 1}]"),
     "5: \"state\" must be \"Active\", \"Inactive\" or \"Expired\""},
    {"session_process_id_negative", ENDPOINTS_THEN("\"sessions\": [{\"id\": \"s\", \"endpoint\": \"r\", "
                                                   "\"processId\": -1}]"),
     "5: \"processId\" must be a whole number from 0 to 4294967295"},
    {"session_volume_above_100", ENDPOINTS_THEN("\"sessions\": [{\"id\": \"s\", \"endpoint\": \"r\", "
                                                "\"volume\": 101}]"),
     "5: \"volume\" must be a number from 0 to 100"},
    {"session_name_with_nul", ENDPOINTS_THEN("\"sessions\": [{\"id\": \"s\", \"endpoint\": \"r\", "
                                             "\"name\": \"a\\u0000b\"}]"),
     "5: \"name\" must not contain U+0000"},
    {"fault_session_unknown", ENDPOINTS_THEN("\"faults\": [{\"call\": \"ISimpleAudioVolume::GetMute\", \"hr\": "
                                             "\"0x80004005\", \"session\": \"s\"}]"),
     "5: \"session\" names \"s\", which no session has"},
    {"comment_not_text", "{\"endpoints\": [],\n\"comment\": 1}", "2: \"comment\" must be a string"},
    {"number_overflow", "{\"endpoints\": [{\"id\": \"a\",\n\"flow\": \"Render\", \"state\": 1e999}]}",
     "2: number overflow parsing '1e999'"},
    {"nested_too_deep", "{\"endpoints\": [],\n\"comment\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
     "2: values are nested more than 32 deep"},
    {"duplicate_member", "{\"endpoints\": [],\n\"endpoints\": []}", "2: duplicate member \"endpoints\""},
};

// The row name becomes the test name, so each one must be unique and made only of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Rows, MalformedMachines, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

// A text that is not valid JSON; only its line and the "syntax error" lead are checked.
struct BadSyntax {
    const char* name;
    const char* text;
    int line;
};

void PrintTo(const BadSyntax& row, std::ostream* out) { *out << row.name; }

class BadSyntaxMachines : public ::testing::TestWithParam<BadSyntax> {};

// Beyond the lead, the message may quote the offending bytes, so it is also held to one line of
// valid UTF-8.
TEST_P(BadSyntaxMachines, NameTheLineAndStayOneLineOfValidText) {
    const LoadResult result = LoadMachineText("m.json", GetParam().text);
    EXPECT_EQ(result.machine, nullptr);
    // For missing_comma, for example, the lead is "m.json:3: syntax error".
    const std::string lead = "m.json:" + std::to_string(GetParam().line) + ": syntax error";
    EXPECT_EQ(result.error.substr(0, lead.size()), lead) << result.error;
    EXPECT_EQ(result.error.find('\n'), std::string::npos) << result.error;
    // This is the same round trip the fuzzer uses to test for valid UTF-8.
    EXPECT_EQ(platform::EncodeUtf8(platform::DecodeUtf8(result.error)), result.error) << "not valid UTF-8";
}

const BadSyntax kBadSyntax[] = {
    {"empty_file", "", 1},
    {"missing_comma", "{\n\"endpoints\": []\n\"faults\": []\n}", 3},
    {"trailing_comma", "{\n\"endpoints\": [\n],\n}", 4},
    {"cut_short", "{\n\"endpoints\": [\n", 2},
    {"invalid_utf8_in_string", "{\n\"endpoints\": [\n{\"id\": \"\xFF\xFE\", \"flow\": \"Render\", \"state\": 1}]}", 3},
    {"invalid_utf8_outside_string", "{\n\xC3\x28\n}", 2},
    {"comment_syntax", "{\n// no comments\n\"endpoints\": []}", 2},
    {"text_after_machine", "{\"endpoints\": []}\n{}", 2},
};

INSTANTIATE_TEST_SUITE_P(Rows, BadSyntaxMachines, ::testing::ValuesIn(kBadSyntax),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MachineLoader, ReportsAFileThatCannotBeRead) {
    TempDir dir;
    // missing.json is never written, so stat fails with ENOENT and the reason is that strerror
    // text.
    const std::string missing = dir.File("missing.json");
    EXPECT_EQ(LoadMachineFile(missing).error,
              missing + ": cannot read the machine file: No such file or directory");
    // A directory passes stat, and RefusalFor rejects it by its mode with EISDIR's text before any
    // open.
    EXPECT_EQ(LoadMachineFile(dir.path()).error, dir.path() + ": cannot read the machine file: Is a directory");
}

TEST(MachineLoader, ReadsAFileAndRemembersItsPath) {
    TempDir dir;
    const std::string path = dir.File("machine.json");
    // The file holds the standard machine, so the five endpoints checked below are the same ones
    // the first test reads from text.
    simtest::WriteFile(path, simtest::StandardMachine());
    // This goes through MachineFile::Open and Read, then LoadMachineText with the text just read.
    const LoadResult result = LoadMachineFile(path);
    ASSERT_NE(result.machine, nullptr) << result.error;
    // LoadMachineText sets path after ReadMachine, so a machine read from a file carries the path
    // it was opened under.
    EXPECT_EQ(result.machine->path, path);
    EXPECT_EQ(result.machine->endpoints.size(), 5u);
}

}  // namespace
}  // namespace sim
