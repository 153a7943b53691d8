"""The command line itself: help, usage errors with their texts and
statuses, and the program name taken from how it was started."""
import pytest

BASIC = "basic.json"
HINT = "Run with --help for more information.\n"
FLOW_TABLE = "value in {All->2,Capture->1,Render->0} OR {2,1,0}"
STATE_TABLE = "value in {Active->1,All->15,Disabled->2,NotPresent->4,Unplugged->8} OR {1,15,2,4,8}"
SELECTORS = "Requires at most 1 options be given from [--id,--name,--index,--default]"
BROKEN = {"faults": [{"call": "CoCreateInstance(MMDeviceEnumerator)", "hr": "0x80004005"}], "endpoints": []}


@pytest.mark.parametrize("args, status, message", [
    pytest.param([], 106, "A subcommand is required", id="no-subcommand"),
    pytest.param(["get", "setdefault"], 109, None, id="two-subcommands"),
    pytest.param(["get", "--bogus"], 109, None, id="unknown-option"),
    pytest.param(["get", "extra"], 109, None, id="stray-argument"),
    pytest.param(["get", "--flow", "render"], 105, f"--flow: Check render {FLOW_TABLE} FAILED", id="flow-lower-case"),
    pytest.param(["get", "--flow", "CAPTURE"], 105, f"--flow: Check CAPTURE {FLOW_TABLE} FAILED", id="flow-upper-case"),
    pytest.param(["get", "--flow", " Capture"], 105, f"--flow: Check  Capture {FLOW_TABLE} FAILED",
                 id="flow-leading-blank"),
    pytest.param(["get", "--flow", "3"], 105, f"--flow: Check 3 {FLOW_TABLE} FAILED", id="flow-number-not-in-table"),
    pytest.param(["get", "--states", "Active, Disabled"], 105, f"--states: Check  Disabled {STATE_TABLE} FAILED",
                 id="states-blank-after-comma"),
    pytest.param(["get", "--fields", "0"], 105, None, id="fields-zero"),
    pytest.param(["get", "--format", "json"], 105, None, id="format-lower-case"),
    pytest.param(["get", "--default"], 107, "--default requires --flow", id="default-without-flow"),
    pytest.param(["get", "--role", "Console"], 107, "--role requires --default", id="role-without-default"),
    pytest.param(["get", "--flow", "All", "--default"], 105,
                 '--flow: "All" value is not allowed when --default flag is set.', id="default-flow-All-after"),
    pytest.param(["get", "--default", "--flow", "2"], 105,
                 '--flow: "All" value is not allowed when --default flag is set.', id="default-flow-2-before"),
    pytest.param(["get", "--id", "X", "--index", "0"], 106, SELECTORS, id="two-selectors"),
    pytest.param(["get", "--name", "X", "--default", "--flow", "Render"], 106, SELECTORS, id="name-and-default"),
    pytest.param(["get", "--index", "-1"], None, None, id="negative-index"),
    pytest.param(["get", "--index", "x"], 105, None, id="index-not-a-number"),
    pytest.param(["get", "--index", "1.5"], 104, "Could not convert: --index = 1.5", id="index-fraction"),
    pytest.param(["get", "--index", "4294967296"], 104, "Could not convert: --index = 4294967296", id="index-out-of-range"),
    pytest.param(["get", "--default=false", "--flow", "Render"], 114,
                 "default was given a disallowed flag override", id="default-override"),
    pytest.param(["get", "--singlestate=false"], 114, "singlestate was given a disallowed flag override",
                 id="singlestate-override"),
    pytest.param(["get", "--states", "9"], 105, f"--states: Check 9 {STATE_TABLE} FAILED", id="mask-not-in-table"),
    pytest.param(["setdefault"], 106, "--id is required", id="setdefault-without-id"),
    pytest.param(["setdefault", "--id", "x", "--flow", "All"], 105, None, id="setdefault-flow-All"),
    pytest.param(["setdefault", "--id", "x", "--role", "console"], 105, None, id="setdefault-role-lower-case"),
    pytest.param(["setdefault", "--id", "x", "--role", "3"], 105, None, id="setdefault-role-3"),
    pytest.param(["setvisibility", "--visible", "true"], 106, "--id is required", id="setvisibility-without-id"),
    pytest.param(["setvisibility", "--id", "x"], 106, "--visible is required", id="setvisibility-without-visible"),
    pytest.param(["setvisibility", "--id", "x", "--visible", "maybe"], 104, None, id="visible-not-boolean"),
    pytest.param(["setvisibility", "--id", "x", "--visible"], None, None, id="visible-without-value"),
])
def test_usage_error_stops_before_any_endpoint_is_read(sim, args, status, message):
    # The machine fails on first use: a run that got past parsing would end with 1.
    run = sim(BROKEN, *args)
    if status is None:
        assert 100 <= run.status <= 114
    else:
        assert run.status == status
    assert run.stdout == b""
    assert run.err.endswith("\n" + HINT)
    if message is not None:
        assert run.err == message + "\n" + HINT
    assert run.trace == "12"


def test_help_describes_the_program_and_lists_subcommands_in_order(sim):
    run = sim(BROKEN, "--help")
    assert (run.status, run.stderr, run.trace) == (0, b"", "12")
    assert run.out.startswith("A tool for getting Windows CoreAudio devices information and setting default audio "
                              "device.\nRequires Windows Vista or higher.\n")
    assert "Usage: endpointctl-sim [OPTIONS] SUBCOMMAND" in run.out
    assert "-h,--help" in run.out and "Print this help message and exit" in run.out
    positions = [run.out.index(f"  {name}") for name in ("get", "setdefault", "setvisibility")]
    assert positions == sorted(positions)
    for description in ("Get audio devices information",
                        "Set default audio device for specified role and/or flow type.",
                        "Set endpoint visibility state."):
        assert description in run.out


@pytest.mark.parametrize("argv0", [
    pytest.param(r"C:\x\y\endpointctl.exe", id="windows-path"),
    pytest.param("endpointctl", id="bare-word"),
    pytest.param("/opt/audio/endpointctl.bin", id="posix-path"),
])
def test_usage_line_names_the_program_as_started(sim, argv0):
    run = sim(BROKEN, "--help", argv0=argv0)
    assert "Usage: endpointctl [OPTIONS] SUBCOMMAND" in run.out


def test_get_help_shows_groups_options_and_tables(sim):
    run = sim(BROKEN, "get", "--help")
    assert (run.status, run.stderr) == (0, b"")
    out = run.out
    assert "Get audio devices information" in out
    for text in ("Selector", "Device selection options. Only one option is allowed.",
                 "All devices will be returned if no selector option specified.",
                 "Filter", "Device filtering options", "Formatting", "Output formatting options",
                 "--index INT:NONNEGATIVE", "Error code 11 returned, if index is out of bounds.",
                 f"--flow ENUM:{FLOW_TABLE}", f"--states ENUM:{STATE_TABLE}",
                 "--role ENUM:value in {Communications->2,Console->0,Multimedia->1} OR {2,0,1}",
                 "--format ENUM:value in {CSV->2,JSON->3,Multiline->0,Raw->1} OR {2,3,0,1}",
                 '"All" value is not allowed when --default flag is set.',
                 "--singlestate", "--default", "--id TEXT", "--name TEXT"):
        assert text in out, text
    assert "Error code 1 returned" not in out


@pytest.mark.parametrize("subcommand, texts", [
    pytest.param("setdefault", ["Set default audio device for specified role and/or flow type.",
                                "--id TEXT REQUIRED", "Device id to set as default for specified role.",
                                "--flow ENUM:value in {Capture->1,Render->0} OR {1,0}",
                                "--role ENUM:value in {Communications->2,Console->0,Multimedia->1} OR {2,0,1}"],
                 id="setdefault"),
    pytest.param("setvisibility", ["Set endpoint visibility state.", "--id TEXT REQUIRED",
                                   "Device id to set visibility state for.", "--visible BOOLEAN REQUIRED",
                                   "Visibility state to set."],
                 id="setvisibility"),
    pytest.param("volume", ["Get or set the master volume level and mute state of audio devices.",
                            "Selector", "Filter", "Setting", "Formatting", "--set LEVEL", "--change DELTA",
                            "--mute BOOL", "--toggle-mute",
                            "--fields ENUM:value in {All->63,Flow->8,ID->2,Index->1,Muted->32,Name->4,Volume->16}"],
                 id="volume"),
])
def test_subcommand_help_touches_no_device(sim, subcommand, texts):
    run = sim(BROKEN, subcommand, "--help")
    assert (run.status, run.stderr, run.trace) == (0, b"", "12")
    for text in texts:
        assert text in run.out, text


def test_non_ascii_argument_comes_back_unchanged(sim):
    name = "Haut-parleurs «Salon» Динамики 🎧"
    run = sim("basic.json", "setdefault", "--id", name)
    assert run.status == 20
    assert run.err == f"ERROR: Device with ID '{name}' not found.\n"


@pytest.mark.parametrize("args", [
    pytest.param(["get", ""], id="alone"),
    pytest.param(["get", "", "--format", "JSON"], id="before-option"),
    pytest.param(["get", "", "--default", "--flow", "Render"], id="before-default"),
    pytest.param(["get", "--format", "JSON", "", "--fields", "ID"], id="between-options"),
    pytest.param(["get", "--id", "x", "", "--format", "JSON"], id="after-selector-value"),
    pytest.param(["get", "--states", "Active", "", "--format", "JSON"], id="after-list-value"),
    pytest.param(["get", "--id", "--id", "", "--format", "JSON"], id="after-option-taken-as-value"),
    pytest.param(["get", "--", ""], id="after-positional-mark"),
    pytest.param(["setdefault", "", "--id", "x"], id="setdefault"),
])
def test_empty_argument_is_refused_as_unexpected(sim, args):
    # CLI11 once took an empty argument for the name of an option group and
    # then looped for ever on the next option.
    run = sim(BROKEN, *args, timeout=5)
    assert (run.status, run.stdout, run.trace) == (109, b"", "12")
    assert run.err == "The following argument was not expected: \n" + HINT


def test_empty_argument_with_other_strays_names_them(sim):
    run = sim(BROKEN, "get", "", "stray", "--format", "JSON", timeout=5)
    assert (run.status, run.err) == (109, "The following argument was not expected: stray\n" + HINT)
