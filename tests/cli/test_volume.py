"""volume on the simulated machine: its usage errors, the selector rules it
shares with get, and endpoints it cannot read or set."""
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
