"""What `get` writes in each output format: the exact bytes of every format,
field selection, one record against a list, and names that need quoting or
escaping (read back with real CSV and JSON parsers)."""
import csv
import io
import json

import pytest

FORMATS = ["Multiline", "Raw", "CSV", "JSON"]

# machines/samples.json holds the two records below plus two endpoints that
# are not present (the other defaults of each flow); this filter leaves out
# the latter, so the records keep the list positions 0 and 1.
SAMPLES = "samples.json"
SHOWN = ("--states", "Active,Unplugged")
SPEAKERS_ID = "{0.0.0.00000000}.{00000000-0000-0000-0000-000000000001}"
SPEAKERS_GUID = "{00000000-0000-0000-0000-000000000001}"
MIC_ID = "{0.0.1.00000000}.{00000000-0000-0000-0000-000000000002}"

MULTILINE = """\
Index                 : 0
ID                    : {0.0.0.00000000}.{00000000-0000-0000-0000-000000000001}
Guid                  : {00000000-0000-0000-0000-000000000001}
Name                  : Speakers (USB Audio)
Description           : Speakers
Flow                  : Render
Active                : true
Disabled              : false
NotPresent            : false
Unplugged             : false
DefaultConsole        : true
DefaultMultimedia     : true
DefaultCommunications : false

Index                 : 1
ID                    : {0.0.1.00000000}.{00000000-0000-0000-0000-000000000002}
Guid                  : {00000000-0000-0000-0000-000000000002}
Name                  : Mic "Pro", Rear
Description           : Microphone
Flow                  : Capture
Active                : false
Disabled              : false
NotPresent            : false
Unplugged             : true
DefaultConsole        : false
DefaultMultimedia     : false
DefaultCommunications : true
"""

MULTILINE_SINGLE_STATE = """\
Index                 : 0
ID                    : {0.0.0.00000000}.{00000000-0000-0000-0000-000000000001}
Guid                  : {00000000-0000-0000-0000-000000000001}
Name                  : Speakers (USB Audio)
Description           : Speakers
Flow                  : Render
State                 : Active
DefaultConsole        : true
DefaultMultimedia     : true
DefaultCommunications : false

Index                 : 1
ID                    : {0.0.1.00000000}.{00000000-0000-0000-0000-000000000002}
Guid                  : {00000000-0000-0000-0000-000000000002}
Name                  : Mic "Pro", Rear
Description           : Microphone
Flow                  : Capture
State                 : Unplugged
DefaultConsole        : false
DefaultMultimedia     : false
DefaultCommunications : true
"""

RAW = """\
0
{0.0.0.00000000}.{00000000-0000-0000-0000-000000000001}
{00000000-0000-0000-0000-000000000001}
Speakers (USB Audio)
Speakers
Render
true
false
false
false
true
true
false
1
{0.0.1.00000000}.{00000000-0000-0000-0000-000000000002}
{00000000-0000-0000-0000-000000000002}
Mic "Pro", Rear
Microphone
Capture
false
false
false
true
false
false
true"""

CSV = """\
Index,ID,Name,Description,Flow,Active,Disabled,NotPresent,Unplugged,DefaultConsole,DefaultMultimedia,DefaultCommunications,Guid
0,{0.0.0.00000000}.{00000000-0000-0000-0000-000000000001},Speakers (USB Audio),Speakers,Render,1,0,0,0,1,1,0,{00000000-0000-0000-0000-000000000001}
1,{0.0.1.00000000}.{00000000-0000-0000-0000-000000000002},"Mic ""Pro"", Rear",Microphone,Capture,0,0,0,1,0,0,1,{00000000-0000-0000-0000-000000000002}
"""

CSV_SINGLE_STATE = """\
Index,ID,Name,Description,Flow,State,DefaultConsole,DefaultMultimedia,DefaultCommunications,Guid
0,{0.0.0.00000000}.{00000000-0000-0000-0000-000000000001},Speakers (USB Audio),Speakers,Render,Active,1,1,0,{00000000-0000-0000-0000-000000000001}
1,{0.0.1.00000000}.{00000000-0000-0000-0000-000000000002},"Mic ""Pro"", Rear",Microphone,Capture,Unplugged,0,0,1,{00000000-0000-0000-0000-000000000002}
"""

CSV_GUID_NAME_INDEX = """\
Index,Name,Guid
0,Speakers (USB Audio),{00000000-0000-0000-0000-000000000001}
1,"Mic ""Pro"", Rear",{00000000-0000-0000-0000-000000000002}
"""

JSON = """\
[
{
    "Index" : "0",
    "ID" : "{0.0.0.00000000}.{00000000-0000-0000-0000-000000000001}",
    "Guid" : "{00000000-0000-0000-0000-000000000001}",
    "Name" : "Speakers (USB Audio)",
    "Description" : "Speakers",
    "Flow" : "Render",
    "Active" : true,
    "Disabled" : false,
    "NotPresent" : false,
    "Unplugged" : false,
    "DefaultConsole" : true,
    "DefaultMultimedia" : true,
    "DefaultCommunications" : false
},
{
    "Index" : "1",
    "ID" : "{0.0.1.00000000}.{00000000-0000-0000-0000-000000000002}",
    "Guid" : "{00000000-0000-0000-0000-000000000002}",
    "Name" : "Mic \\"Pro\\", Rear",
    "Description" : "Microphone",
    "Flow" : "Capture",
    "Active" : false,
    "Disabled" : false,
    "NotPresent" : false,
    "Unplugged" : true,
    "DefaultConsole" : false,
    "DefaultMultimedia" : false,
    "DefaultCommunications" : true
}
]
"""

JSON_SINGLE_STATE = """\
[
{
    "Index" : "0",
    "ID" : "{0.0.0.00000000}.{00000000-0000-0000-0000-000000000001}",
    "Guid" : "{00000000-0000-0000-0000-000000000001}",
    "Name" : "Speakers (USB Audio)",
    "Description" : "Speakers",
    "Flow" : "Render",
    "State" : "Active",
    "DefaultConsole" : true,
    "DefaultMultimedia" : true,
    "DefaultCommunications" : false
},
{
    "Index" : "1",
    "ID" : "{0.0.1.00000000}.{00000000-0000-0000-0000-000000000002}",
    "Guid" : "{00000000-0000-0000-0000-000000000002}",
    "Name" : "Mic \\"Pro\\", Rear",
    "Description" : "Microphone",
    "Flow" : "Capture",
    "State" : "Unplugged",
    "DefaultConsole" : false,
    "DefaultMultimedia" : false,
    "DefaultCommunications" : true
}
]
"""

JSON_SELECTED = """\
{
    "ID" : "{0.0.1.00000000}.{00000000-0000-0000-0000-000000000002}",
    "Name" : "Mic \\"Pro\\", Rear"
}"""


@pytest.mark.parametrize("args, expected", [
    pytest.param((), MULTILINE, id="multiline"),
    pytest.param(("--singlestate",), MULTILINE_SINGLE_STATE, id="multiline-singlestate"),
    pytest.param(("--format", "Raw"), RAW, id="raw"),
    pytest.param(("--index", "0", "--fields", "ID", "--format", "Raw"), SPEAKERS_ID, id="raw-one-value"),
    pytest.param(("--format", "CSV"), CSV, id="csv"),
    pytest.param(("--format", "CSV", "--singlestate"), CSV_SINGLE_STATE, id="csv-singlestate"),
    pytest.param(("--format", "CSV", "--fields", "Guid,Name,Index"), CSV_GUID_NAME_INDEX, id="csv-guid-name-index"),
    pytest.param(("--format", "JSON"), JSON, id="json"),
    pytest.param(("--format", "JSON", "--singlestate"), JSON_SINGLE_STATE, id="json-singlestate"),
    pytest.param(("--index", "1", "--fields", "Name,ID", "--format", "JSON"), JSON_SELECTED, id="json-selected"),
])
def test_sample_records(sim, args, expected):
    run = sim(SAMPLES, "get", *SHOWN, *args)
    assert (run.status, run.err) == (0, "")
    assert run.stdout == expected.encode()


def endpoint(number, name="Speakers", state=1, flow="Render", description="Speakers", guid=True):
    flow_digit = 0 if flow == "Render" else 1
    return {
        "id": "{0.0.%d.00000000}.{00000000-0000-0000-0000-%012d}" % (flow_digit, number),
        "flow": flow,
        "state": state,
        "properties": {
            "DeviceDesc": description,
            "FriendlyName": name,
            "AudioEndpoint_GUID": "{00000000-0000-0000-0000-%012d}" % number if guid else None,
        },
    }


def machine(*endpoints):
    return {"endpoints": list(endpoints), "defaults": {}}


@pytest.mark.parametrize("fmt", FORMATS)
def test_field_order_is_fixed_whatever_the_command_line_order(sim, fmt):
    selections = [("--fields", "Name,ID"), ("--fields", "ID,Name"), ("--fields", "ID", "--fields", "Name"),
                  ("--fields", "Name,ID,Name")]
    outputs = {sim(SAMPLES, "get", *SHOWN, "--format", fmt, *fields).stdout for fields in selections}
    assert len(outputs) == 1
    out = outputs.pop().decode()
    assert SPEAKERS_ID in out and out.index(SPEAKERS_ID) < out.index("Speakers (USB Audio)")


# One selected record, --fields Guid,Index: Index comes first; CSV puts Guid
# last anyway, the other formats write it in call order (right after ID).
@pytest.mark.parametrize("fmt, expected", [
    pytest.param("Multiline", "Index                 : 0\nGuid                  : %s\n" % SPEAKERS_GUID, id="multiline"),
    pytest.param("Raw", "0\n" + SPEAKERS_GUID, id="raw"),
    pytest.param("CSV", "Index,Guid\n0,%s\n" % SPEAKERS_GUID, id="csv"),
    pytest.param("JSON", '{\n    "Index" : "0",\n    "Guid" : "%s"\n}' % SPEAKERS_GUID, id="json"),
])
def test_guid_and_index_of_one_record(sim, fmt, expected):
    run = sim(SAMPLES, "get", *SHOWN, "--index", "0", "--fields", "Guid,Index", "--format", fmt)
    assert run.stdout == expected.encode()


@pytest.mark.parametrize("selector, expected", [
    pytest.param((*SHOWN, "--id", MIC_ID), 'Mic "Pro", Rear', id="by-id"),
    pytest.param((*SHOWN, "--name", "Rear"), 'Mic "Pro", Rear', id="by-name"),
    pytest.param((*SHOWN, "--index", "1"), 'Mic "Pro", Rear', id="by-index"),
    # Unfiltered render list: the headphones that are not present come first.
    pytest.param(("--default", "--flow", "Render", "--role", "Console"), "Speakers (USB Audio)", id="by-default"),
])
def test_selected_record_keeps_its_list_position(sim, selector, expected):
    run = sim(SAMPLES, "get", *selector, "--fields", "Index,Name", "--format", "Raw")
    assert (run.status, run.out) == (0, "1\n" + expected)


STATE_ONE = "Active                : true\nDisabled              : false\nNotPresent            : false\nUnplugged             : false\n"


@pytest.mark.parametrize("state, fmt, single_state, expected", [
    pytest.param(9, "Multiline", True, "State                 : Active | Unplugged\n", id="multiline-9"),
    pytest.param(9, "Raw", True, "Active | Unplugged", id="raw-9"),
    pytest.param(9, "CSV", True, "State\nActive | Unplugged\n", id="csv-9-unquoted"),
    pytest.param(9, "JSON", True, '{\n    "State" : "Active | Unplugged"\n}', id="json-9"),
    pytest.param(15, "Raw", True, "Active | Disabled | NotPresent | Unplugged", id="raw-15"),
    pytest.param(2, "Raw", True, "Disabled", id="raw-2"),
    pytest.param(4, "Multiline", True, "State                 : NotPresent\n", id="multiline-4"),
    pytest.param(1, "Multiline", False, STATE_ONE, id="multiline-flags"),
    pytest.param(9, "Raw", False, "true\nfalse\nfalse\ntrue", id="raw-flags-9"),
    pytest.param(9, "CSV", False, "Active,Disabled,NotPresent,Unplugged\n1,0,0,1\n", id="csv-flags-9"),
    pytest.param(6, "JSON", False,
                 '{\n    "Active" : false,\n    "Disabled" : true,\n    "NotPresent" : true,\n    "Unplugged" : false\n}',
                 id="json-flags-6"),
])
def test_state_fields(sim, state, fmt, single_state, expected):
    flags = ("--singlestate",) if single_state else ()
    run = sim(machine(endpoint(1, state=state)), "get", "--index", "0", "--fields", "State", "--format", fmt, *flags)
    assert (run.status, run.out) == (0, expected)


# An endpoint without description and GUID: the values are empty strings.
@pytest.mark.parametrize("fmt, fields, expected", [
    pytest.param("Multiline", "Index,Description,Guid",
                 "Index                 : 0\nGuid                  : \nDescription           : \n", id="multiline"),
    pytest.param("Raw", "Index,Description,Guid", "0\n\n", id="raw"),
    pytest.param("Raw", "Guid,Name", "\nNo Details", id="raw-first-empty"),
    pytest.param("CSV", "Index,Description,Guid", "Index,Description,Guid\n0,,\n", id="csv"),
    pytest.param("JSON", "Index,Description,Guid",
                 '{\n    "Index" : "0",\n    "Guid" : "",\n    "Description" : ""\n}', id="json"),
])
def test_empty_values(sim, fmt, fields, expected):
    bare = endpoint(1, name="No Details", description=None, guid=False)
    run = sim(machine(bare), "get", "--index", "0", "--fields", fields, "--format", fmt)
    assert (run.status, run.out) == (0, expected)


# A list of one record against the same record selected: only JSON frames a
# list differently (brackets, line end after the last one).
@pytest.mark.parametrize("fmt, before, after", [
    pytest.param("Multiline", "", "", id="multiline"),
    pytest.param("Raw", "", "", id="raw"),
    pytest.param("CSV", "", "", id="csv"),
    pytest.param("JSON", "[\n", "\n]\n", id="json"),
])
def test_list_of_one_against_one_selected(sim, fmt, before, after):
    one = machine(endpoint(1, name="Only One"))
    listed = sim(one, "get", "--format", fmt)
    selected = sim(one, "get", "--index", "0", "--format", fmt)
    assert "Only One" in selected.out
    assert listed.out == before + selected.out + after


@pytest.mark.parametrize("fmt", FORMATS)
@pytest.mark.parametrize("filters", [
    pytest.param(("--states", "NotPresent"), id="no-state-matches"),
    pytest.param(("--flow", "Capture"), id="no-flow-matches"),
    pytest.param(("--states", "Disabled", "--index", "0"), id="selector-on-empty-list"),
])
def test_empty_enumeration_writes_nothing(sim, fmt, filters):
    run = sim(machine(endpoint(1), endpoint(2, state=8)), "get", "--format", fmt, *filters)
    assert (run.status, run.stdout) == (0, b"")


NAMES = [
    pytest.param('Mic "Pro"', id="quotes"),
    pytest.param("Mic, Rear", id="comma"),
    pytest.param('Mic "Pro", Rear', id="quotes-and-comma"),
    pytest.param("C:\\Audio\\Mic\\", id="backslashes"),
    pytest.param("Line\nFeed", id="line-feed"),
    pytest.param("Carriage\rReturn", id="carriage-return"),
    pytest.param("Two\r\nLines\n", id="crlf"),
    pytest.param("Tab\tbed", id="tab"),
    pytest.param("Bell\x07Esc\x1bUnit\x1f\x01", id="other-control"),
    pytest.param("Back\bForm\f", id="backspace-formfeed"),
    pytest.param("Микрофон (USB)", id="cyrillic"),
    pytest.param("Haut-parleurs (Réaltek) ñ", id="accented"),
    pytest.param("Party \U0001F389 Speaker", id="emoji"),
    pytest.param("  a;b  ", id="blanks-semicolon"),
]


def named(name):
    # The named endpoint comes second, so list output holds a record before it.
    return machine(endpoint(1, name="First"), endpoint(2, name=name))


@pytest.mark.parametrize("name", NAMES)
def test_name_in_multiline_and_raw_is_written_unchanged(sim, name):
    multiline = sim(named(name), "get", "--index", "1", "--fields", "Name")
    raw = sim(named(name), "get", "--index", "1", "--fields", "Name", "--format", "Raw")
    assert multiline.stdout == ("Name                  : " + name + "\n").encode()
    assert raw.stdout == name.encode()


@pytest.mark.parametrize("name", NAMES)
def test_name_in_csv_reads_back(sim, name):
    run = sim(named(name), "get", "--fields", "Index,Name", "--format", "CSV")
    rows = list(csv.reader(io.StringIO(run.out, newline="")))
    assert rows == [["Index", "Name"], ["0", "First"], ["1", name]]


@pytest.mark.parametrize("name", NAMES)
def test_name_in_json_reads_back(sim, name):
    listed = sim(named(name), "get", "--fields", "Name", "--format", "JSON")
    selected = sim(named(name), "get", "--index", "1", "--fields", "Name", "--format", "JSON")
    assert json.loads(listed.out) == [{"Name": "First"}, {"Name": name}]
    assert json.loads(selected.out) == {"Name": name}
    # Control characters escaped (\n, \t, \u001b ...), everything else as it is.
    assert selected.out == '{\n    "Name" : ' + json.dumps(name, ensure_ascii=False) + "\n}"


@pytest.mark.parametrize("name, cell", [
    pytest.param("Mic, Rear", '"Mic, Rear"', id="comma-only"),
    pytest.param('Mic "Pro"', '"Mic ""Pro"""', id="quotes-only"),
    pytest.param("a\nb", '"a\nb"', id="line-feed"),
    pytest.param("a\rb", '"a\rb"', id="carriage-return"),
    pytest.param("  a;b  ", "  a;b  ", id="blanks-semicolon-unquoted"),
    pytest.param("0123", "0123", id="digits-unquoted"),
    pytest.param("a\tb", "a\tb", id="tab-unquoted"),
    pytest.param("Микрофон", "Микрофон", id="non-ascii-unquoted"),
])
def test_csv_quotes_only_what_needs_it(sim, name, cell):
    run = sim(named(name), "get", "--index", "1", "--fields", "Name", "--format", "CSV")
    assert run.out == "Name\n" + cell + "\n"
