"""volume on the simulated machine: its usage errors, the selector rules it
shares with get, and endpoints it cannot read or set."""
import csv
import io
import json

import pytest

from ids import HDMI, HEADPHONES, LINE_IN, SPEAKERS

BASIC = "basic.json"
REQUIRES_SELECTOR = " requires one of --id, --name, --index, --default"


@pytest.mark.parametrize("args, status, message", [
    pytest.param(["--set", "50"], 107, "--set" + REQUIRES_SELECTOR, id="set-without-selector"),
    pytest.param(["--change", "+5"], 107, "--change" + REQUIRES_SELECTOR, id="change-without-selector"),
    pytest.param(["--mute", "true"], 107, "--mute" + REQUIRES_SELECTOR, id="mute-without-selector"),
    pytest.param(["--toggle-mute"], 107, "--toggle-mute" + REQUIRES_SELECTOR, id="toggle-without-selector"),
    pytest.param(["--id", "", "--set", "5"], 107, "--set" + REQUIRES_SELECTOR, id="empty-id-selects-nothing"),
    pytest.param(["--index", "0", "--set", "100.5"], 105, "--set: Value 100.5 is not a level from 0 to 100",
                 id="level-above-100"),
    pytest.param(["--index", "0", "--set", "-1"], 105, "--set: Value -1 is not a level from 0 to 100",
                 id="level-below-0"),
    pytest.param(["--index", "0", "--set", "nan"], 105, "--set: Value nan is not a level from 0 to 100",
                 id="level-nan"),
    pytest.param(["--index", "0", "--set", "1e2"], 105, "--set: Value 1e2 is not a level from 0 to 100",
                 id="level-exponent"),
    pytest.param(["--index", "0", "--change", "5%"], 105,
                 "--change: Value 5% is not a change in percent, such as +5 or -10", id="change-not-a-number"),
    pytest.param(["--index", "0", "--set", "5", "--change", "1"], 108, "--set excludes --change",
                 id="set-and-change"),
    pytest.param(["--index", "0", "--mute", "true", "--toggle-mute"], 108, "--mute excludes --toggle-mute",
                 id="mute-and-toggle"),
    pytest.param(["--index", "0", "--mute", "maybe"], 104, "Could not convert: --mute = maybe", id="mute-not-bool"),
    pytest.param(["--index", "0", "--mute", ""], 104, "Could not convert: --mute = ", id="mute-empty"),
    pytest.param(["--index", "0", "--mute", "0x1"], 104, "Could not convert: --mute = 0x1", id="mute-hex"),
    pytest.param(["--index", "0", "--mute", "-1"], 104, "Could not convert: --mute = -1", id="mute-minus-one"),
    pytest.param(["--index", "0", "--mute", "2"], 104, "Could not convert: --mute = 2", id="mute-two"),
    pytest.param(["--index", "0", "--mute", "truee"], 104, "Could not convert: --mute = truee", id="mute-typo"),
    pytest.param(["--index", "0", "--fields", "State"], 105, None, id="field-of-get-only"),
    pytest.param(["--default"], 107, "--default requires --flow", id="default-without-flow"),
    pytest.param(["--default", "--flow", "All"], 105,
                 "--flow: \"All\" value is not allowed when --default flag is set.", id="default-with-all-flows"),
    pytest.param(["--role", "Console"], 107, "--role requires --default", id="role-without-default"),
    pytest.param(["--id", SPEAKERS, "--index", "0"], 106, None, id="two-selectors"),
])
def test_usage_errors_change_nothing(sim, args, status, message):
    run = sim(BASIC, "volume", *args)
    before = run.machine.read_bytes()
    assert (run.status, run.stdout, run.trace) == (status, b"", "12")
    lines = run.err.splitlines()
    assert lines[-1] == "Run with --help for more information."
    if message is not None:
        assert lines[0] == message
    assert run.machine.read_bytes() == before


@pytest.mark.parametrize("args, status, trace", [
    pytest.param(["--index", "7"], 11, "418", id="index-past-end"),
    pytest.param(["--index", "3", "--flow", "Capture"], 11, "418", id="index-past-end-of-flow"),
    pytest.param(["--id", SPEAKERS.lower()], 13, "420", id="id-differs-in-case"),
    pytest.param(["--id", SPEAKERS, "--flow", "Capture"], 13, "420", id="id-of-other-flow"),
    pytest.param(["--name", "Ärger"], 13, "422", id="name-unknown"),
])
@pytest.mark.parametrize("setting", [[], ["--set", "10"]], ids=["read", "set"])
def test_a_selector_finding_nothing(sim, args, status, trace, setting):
    run = sim(BASIC, "volume", *args, *setting)
    before = run.machine.read_bytes()
    assert (run.status, run.stdout, run.stderr, run.trace) == (status, b"", b"", trace)
    assert run.machine.read_bytes() == before


def test_no_default_endpoint(sim):
    machine = {"endpoints": [{"id": "a", "flow": "Render", "state": 1}]}
    run = sim(machine, "volume", "--default", "--flow", "Render", "--mute", "true")
    assert (run.status, run.stdout, run.trace) == (12, b"", "416")


def test_on_no_endpoint_at_all_a_setting_finds_nothing(sim):
    """Unlike get, which writes nothing and succeeds on an empty list: a
    setting that reached no endpoint must not look done."""
    assert sim({"endpoints": []}, "volume", "--index", "0", "--set", "50").status == 11
    assert sim({"endpoints": []}, "volume", "--id", "a", "--set", "50").status == 13
    listing = sim({"endpoints": []}, "volume")
    assert (listing.status, listing.stdout, listing.trace) == (0, b"", "425")


@pytest.mark.parametrize("endpoint, state", [
    pytest.param(HDMI, 2, id="disabled"),
    pytest.param(HEADPHONES, 8, id="unplugged"),
    pytest.param(LINE_IN, 4, id="not-present"),
])
@pytest.mark.parametrize("setting", [[], ["--set", "10"], ["--toggle-mute"]], ids=["read", "set", "toggle"])
def test_an_endpoint_that_is_not_active(sim, endpoint, state, setting):
    run = sim(BASIC, "volume", "--id", endpoint, *setting)
    before = run.machine.read_bytes()
    assert (run.status, run.stdout, run.stderr, run.trace) == (state, b"", b"", "423")
    assert run.machine.read_bytes() == before


def machine_with_levels():
    """Two render endpoints and a capture one, with levels and mute states;
    an inactive one between them keeps the indexes apart from the positions
    in the listing."""
    return {"endpoints": [
        {"id": "speakers", "flow": "Render", "state": 1, "volume": 40, "muted": False,
         "properties": {"FriendlyName": "Speakers \"Main\", left"}},
        {"id": "hdmi", "flow": "Render", "state": 2, "volume": 10},
        {"id": "headset", "flow": "Render", "state": 1, "volume": 33.33, "muted": True},
        {"id": "mic", "flow": "Capture", "state": 1},
    ], "defaults": {"Render": {"Console": "speakers", "Multimedia": "headset", "Communications": "headset"},
                    "Capture": {"Console": "mic", "Multimedia": "mic", "Communications": "mic"}}}


def endpoint_in_file(run, endpoint_id):
    return next(e for e in json.loads(run.machine.read_text())["endpoints"] if e["id"] == endpoint_id)


def test_listing_in_each_format(sim):
    machine = machine_with_levels()
    expected = [("0", "speakers", 'Speakers "Main", left', "Render", 40, False),
                ("2", "headset", "", "Render", 33.33, True),
                ("3", "mic", "", "Capture", 100, False)]
    run = sim(machine, "volume", "--format", "JSON")
    assert (run.status, run.stderr, run.trace) == (0, b"", "426")
    assert [tuple(r.values()) for r in json.loads(run.out)] == expected
    run = sim(machine, "volume", "--format", "CSV")
    rows = list(csv.reader(io.StringIO(run.out)))
    assert rows[0] == ["Index", "ID", "Name", "Flow", "Volume", "Muted"]
    assert rows[1:] == [[i, d, n, f, str(v), "1" if m else "0"] for i, d, n, f, v, m in expected]
    run = sim(machine, "volume", "--fields", "Volume,Muted", "--flow", "Render", "--format", "Raw")
    assert run.out == "40\nfalse\n33.33\ntrue"
    # An index means the same endpoint to get and to volume.
    for index in ("0", "2", "3"):
        assert sim(machine, "volume", "--index", index, "--fields", "ID", "--format", "Raw").out == \
            sim(machine, "get", "--index", index, "--fields", "ID", "--format", "Raw").out


@pytest.mark.parametrize("selector, args, volume, muted", [
    pytest.param(["--id", "speakers"], ["--set", "75"], 75, False, id="set"),
    pytest.param(["--id", "speakers"], ["--set", "12.345"], 12.35, False, id="set-two-decimals"),
    pytest.param(["--id", "speakers"], ["--set", "0"], 0, False, id="set-zero"),
    pytest.param(["--id", "speakers"], ["--change", "+5"], 45, False, id="change-up"),
    pytest.param(["--id", "speakers"], ["--change", "-10.5"], 29.5, False, id="change-down"),
    pytest.param(["--id", "speakers"], ["--change", "+70"], 100, False, id="clamped-at-100"),
    pytest.param(["--id", "speakers"], ["--change=-400"], 0, False, id="clamped-at-0"),
    pytest.param(["--id", "speakers"], ["--mute", "true"], 40, True, id="mute"),
    pytest.param(["--name", "33"], [], 33.33, True, id="read-only"),
    pytest.param(["--default", "--flow", "Render"], ["--mute", "false"], 33.33, False, id="unmute-the-default"),
    pytest.param(["--default", "--flow", "Render"], ["--toggle-mute", "--set", "50"], 50, False, id="toggle-and-set"),
    pytest.param(["--index", "3"], ["--toggle-mute", "--change", "-0.01"], 99.99, True, id="capture"),
])
def test_settings_are_written_to_the_machine(sim, selector, args, volume, muted):
    machine = machine_with_levels()
    if selector[0] == "--name":  # names are in the file only for speakers
        machine["endpoints"][2]["properties"] = {"FriendlyName": "Headset 33"}
    run = sim(machine, "volume", *selector, *args, "--format", "JSON")
    assert (run.status, run.stderr, run.trace) == (0, b"", "426")
    record = json.loads(run.out)
    assert (record["Volume"], record["Muted"]) == (volume, muted)
    in_file = endpoint_in_file(run, {"0": "speakers", "2": "headset", "3": "mic"}[record["Index"]])
    assert (in_file.get("volume", 100), in_file.get("muted", False)) == (volume, muted)
    again = sim(run.machine, "volume", "--id", in_file["id"], "--format", "JSON")
    assert json.loads(again.out) == record


@pytest.mark.parametrize("word, muted", [
    ("true", True), ("false", False), ("1", True), ("0", False), ("yes", True), ("no", False),
    ("on", True), ("off", False), ("TRUE", True), ("Off", False),
])
def test_mute_takes_the_words_for_on_and_off(sim, word, muted):
    machine = machine_with_levels()
    machine["endpoints"][0]["muted"] = not muted
    run = sim(machine, "volume", "--id", "speakers", "--mute", word, "--fields", "Muted", "--format", "Raw")
    assert (run.status, run.out) == (0, "true" if muted else "false")


FAULT_CALLS = [
    ("IMMDeviceEnumerator::GetDevice", "441"),
    ("IMMDevice::Activate", "442"),
    ("IAudioEndpointVolume::GetMasterVolumeLevelScalar", "443"),
    ("IAudioEndpointVolume::GetMute", "444"),
    ("IAudioEndpointVolume::SetMasterVolumeLevelScalar", "445"),
    ("IAudioEndpointVolume::SetMute", "446"),
]


@pytest.mark.parametrize("call, trace", FAULT_CALLS, ids=[c for c, _ in FAULT_CALLS])
def test_an_injected_fault_ends_the_run_where_it_failed(sim, call, trace):
    """The level and the mute state are set each by a call of its own: a
    failure changes nothing from the failing call on."""
    machine = machine_with_levels()
    machine["faults"] = [{"call": call, "hr": "0x8007000E", "id": "speakers"}]
    run = sim(machine, "volume", "--id", "speakers", "--set", "90", "--mute", "true")
    assert (run.status, run.stdout, run.trace) == (1, b"", trace)
    assert run.err == f"ERROR: Call {call}(...) failed (0x8007000E)\n"
    # Muting comes before the level.
    muted = call == "IAudioEndpointVolume::SetMasterVolumeLevelScalar"
    assert endpoint_in_file(run, "speakers") == {**machine["endpoints"][0], "muted": muted}
    # The filter spares the other endpoints, in a listing too.
    assert sim(machine, "volume", "--id", "headset", "--toggle-mute").status == 0


@pytest.mark.parametrize("call, after", [
    pytest.param("IAudioEndpointVolume::SetMute", {"volume": 90, "muted": True}, id="unmute-fails-level-set"),
    pytest.param("IAudioEndpointVolume::SetMasterVolumeLevelScalar", {"volume": 33.33, "muted": True},
                 id="level-fails-still-muted"),
])
def test_unmuting_comes_after_the_level(sim, call, after):
    machine = machine_with_levels()
    machine["faults"] = [{"call": call, "hr": "0x8007000E", "id": "headset"}]
    run = sim(machine, "volume", "--id", "headset", "--set", "90", "--toggle-mute")
    assert (run.status, run.stdout) == (1, b"")
    assert endpoint_in_file(run, "headset") == {**machine["endpoints"][2], **after}


@pytest.mark.parametrize("call, trace", FAULT_CALLS[:2], ids=[c for c, _ in FAULT_CALLS[:2]])
def test_a_call_that_hands_back_nothing_is_a_pointer_failure(sim, call, trace):
    machine = machine_with_levels()
    machine["faults"] = [{"call": call, "null": True}]
    run = sim(machine, "volume")
    assert (run.status, run.stdout, run.trace) == (1, b"", trace)
    assert run.err.endswith("(0x80004003)\n")


def test_a_fault_filtered_by_flow_spares_the_other_flow(sim):
    machine = machine_with_levels()
    machine["faults"] = [{"call": "IMMDeviceEnumerator::GetDevice", "hr": "0x80070005", "flow": "Capture"}]
    run = sim(machine, "volume", "--flow", "Render")
    assert run.status == 0
    run = sim(machine, "volume")
    assert (run.status, run.stdout, run.trace) == (1, b"", "441")
