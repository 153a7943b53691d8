"""`get`: state and flow filters, the four selectors with their statuses,
and where the run ends in the trace file."""
import pytest

from ids import ALL, HDMI, HEADPHONES, HEADSET, HEADSET_MIC, LINE_IN, MICROPHONE, SPEAKERS

BASIC = "basic.json"
IDS = ("--fields", "Index,ID", "--format", "CSV")


def listed(run):
    """(index, id) rows of a CSV run with the Index and ID fields."""
    lines = run.out.splitlines()
    assert lines[0] == "Index,ID"
    return [tuple(line.split(",", 1)) for line in lines[1:]]


@pytest.mark.parametrize("filters, expected", [
    pytest.param([], ALL, id="no-filter-lists-everything"),
    pytest.param(["--states", "All"], ALL, id="states-All"),
    pytest.param(["--states", "15"], ALL, id="states-15"),
    pytest.param(["--states", "Active"], [SPEAKERS, HEADSET, MICROPHONE, HEADSET_MIC], id="active"),
    pytest.param(["--states", "Active,Unplugged"], [SPEAKERS, HEADPHONES, HEADSET, MICROPHONE, HEADSET_MIC],
                 id="comma-list"),
    pytest.param(["--states", "Active", "--states", "Unplugged"],
                 [SPEAKERS, HEADPHONES, HEADSET, MICROPHONE, HEADSET_MIC], id="repeated-option"),
    pytest.param(["--states", "Unplugged", "Active"], [SPEAKERS, HEADPHONES, HEADSET, MICROPHONE, HEADSET_MIC],
                 id="several-values-after-one-flag"),
    pytest.param(["--states", "8", "--states", "1"], [SPEAKERS, HEADPHONES, HEADSET, MICROPHONE, HEADSET_MIC],
                 id="states-as-numbers"),
    pytest.param(["--states", "Active,,Disabled"], [SPEAKERS, HDMI, HEADSET, MICROPHONE, HEADSET_MIC],
                 id="empty-piece-dropped"),
    pytest.param(["--flow", "Render"], [SPEAKERS, HDMI, HEADPHONES, HEADSET], id="render"),
    pytest.param(["--flow", "1"], [MICROPHONE, LINE_IN, HEADSET_MIC], id="capture-as-number"),
    pytest.param(["--flow", "Capture", "--states", "NotPresent"], [LINE_IN], id="flow-and-state"),
])
def test_filters_select_endpoints_in_machine_order(sim, filters, expected):
    run = sim(BASIC, "get", *filters, *IDS)
    assert run.status == 0
    assert listed(run) == [(str(i), endpoint) for i, endpoint in enumerate(expected)]
    assert run.trace == "50"


@pytest.mark.parametrize("selector, index, endpoint", [
    pytest.param(["--default", "--flow", "Render"], 0, SPEAKERS, id="default-multimedia-render"),
    pytest.param(["--default", "--flow", "Render", "--role", "Console"], 0, SPEAKERS, id="default-console"),
    pytest.param(["--default", "--flow", "Render", "--role", "Communications"], 3, HEADSET,
                 id="default-communications"),
    pytest.param(["--default", "--flow", "Capture", "--role", "2"], 2, HEADSET_MIC, id="default-role-number"),
    pytest.param(["--default", "--flow", "Capture", "--states", "Active"], 0, MICROPHONE,
                 id="default-index-after-filter"),
    pytest.param(["--index", "2"], 2, HEADPHONES, id="index"),
    pytest.param(["--states", "Active", "--index", "0"], 0, SPEAKERS, id="index-counts-after-filter"),
    pytest.param(["--flow", "Capture", "--index", "1"], 1, LINE_IN, id="index-within-flow"),
    pytest.param(["--id", HEADSET], 3, HEADSET, id="id-keeps-list-position"),
    pytest.param(["--name", "USB Audio"], 0, SPEAKERS, id="name-first-match"),
    pytest.param(["--name", "Earphone"], 3, HEADSET, id="name-substring"),
    pytest.param(["--name", "гарнитуры"], 6, HEADSET_MIC, id="name-non-ascii"),
])
def test_selector_writes_one_record(sim, selector, index, endpoint):
    run = sim(BASIC, "get", *selector, *IDS)
    assert (run.status, run.err) == (0, "")
    assert listed(run) == [(str(index), endpoint)]
    assert run.trace == "50"


@pytest.mark.parametrize("selector, status, trace", [
    pytest.param(["--index", "7"], 11, "43", id="index-past-end"),
    pytest.param(["--flow", "Capture", "--index", "3"], 11, "43", id="index-past-filtered-end"),
    pytest.param(["--default", "--flow", "Render", "--states", "Disabled"], 12, "41", id="default-filtered-out"),
    pytest.param(["--id", SPEAKERS.lower()], 13, "45", id="id-differs-in-case"),
    pytest.param(["--id", SPEAKERS[:-1]], 13, "45", id="id-prefix-only"),
    pytest.param(["--name", "speakers"], 13, "47", id="name-differs-in-case"),
    pytest.param(["--name", "Nothing like it"], 13, "47", id="name-no-match"),
])
def test_selection_that_finds_nothing_writes_nothing(sim, selector, status, trace):
    run = sim(BASIC, "get", *selector, "--format", "JSON")
    assert (run.status, run.stdout, run.trace) == (status, b"", trace)


@pytest.mark.parametrize("selector", [
    pytest.param(["--id", ""], id="empty-id"),
    pytest.param(["--name", ""], id="empty-name"),
])
def test_empty_selector_value_selects_nothing_in_particular(sim, selector):
    run = sim(BASIC, "get", *selector, *IDS)
    assert run.status == 0
    assert [endpoint for _, endpoint in listed(run)] == ALL


@pytest.mark.parametrize("args", [
    pytest.param(["--states", "NotPresent", "--flow", "Render"], id="list"),
    pytest.param(["--states", "NotPresent", "--flow", "Render", "--index", "5"], id="index"),
    pytest.param(["--states", "NotPresent", "--flow", "Render", "--default"], id="default"),
])
def test_empty_list_writes_nothing_and_succeeds(sim, args):
    run = sim(BASIC, "get", *args, "--format", "JSON")
    assert (run.status, run.stdout, run.trace) == (0, b"", "37")
