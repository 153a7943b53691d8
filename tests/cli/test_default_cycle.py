"""setdefault --next and --previous on the simulated machine: the cycle through
the active endpoints of a flow, wrapping, limited and ordered by --among, and
the usage errors that keep setdefault's own."""
import pytest

HINT = "Run with --help for more information.\n"


def endpoint(key, flow, state=1, visible=True):
    return {"id": key, "flow": flow, "state": state, "visible": visible,
            "properties": {"FriendlyName": f"{key} device"}}


def machine(render_default="A"):
    """Render endpoints A, B, C active, D unplugged, E hidden; capture M, N."""
    defaults = {"Render": {"Console": "A", "Communications": "B"}, "Capture": {"Multimedia": "M"}}
    if render_default is not None:
        defaults["Render"]["Multimedia"] = render_default
    return {"endpoints": [endpoint("A", "Render"), endpoint("D", "Render", state=8), endpoint("B", "Render"),
                          endpoint("M", "Capture"), endpoint("E", "Render", visible=False),
                          endpoint("C", "Render"), endpoint("N", "Capture")],
            "defaults": defaults}


def default_of(sim, path, flow="Render", role="Multimedia"):
    run = sim(path, "get", "--default", "--flow", flow, "--role", role, "--fields", "ID", "--format", "Raw")
    return run.out if run.status == 0 else None


def role_lookup_lines(run):
    """What is left of standard error after the lines setdefault always writes
    for roles without a default."""
    return [line for line in run.err.splitlines() if not line.startswith("Can't get default device for role: ")]


def warning(endpoint_id):
    return f"WARNING: Device with ID '{endpoint_id}' not found; skipped."


def steps(sim, start, options, count, warnings=()):
    """The defaults after each of `count` runs of setdefault with `options`."""
    path = sim(machine(start), "get").machine
    seen = []
    for _ in range(count):
        run = sim(path, "setdefault", *options)
        assert (run.status, run.stdout, role_lookup_lines(run), run.trace) == (0, b"", list(warnings), "354")
        seen.append(default_of(sim, path))
    return seen


@pytest.mark.parametrize("start, options, expected", [
    pytest.param("A", ["--next"], ["B", "C", "A", "B"], id="next-wraps"),
    pytest.param("A", ["--previous"], ["C", "B", "A", "C"], id="previous-wraps"),
    pytest.param(None, ["--next"], ["A", "B"], id="next-without-default-starts-first"),
    pytest.param(None, ["--previous"], ["C", "B"], id="previous-without-default-starts-last"),
    pytest.param("A", ["--next", "--among", "C,A"], ["C", "A", "C"], id="among-in-given-order"),
    pytest.param("A", ["--previous", "--among", "C", "--among", "B,A"], ["B", "C", "A"], id="among-repeated"),
    pytest.param("A", ["--next", "--among", "X,D,E,M,B,,C"], ["B", "C", "B"],
                 id="among-skips-missing-inactive-hidden-other-flow"),
    # Only an ID that no endpoint has is told of: once, however often named.
    pytest.param("A", ["--next", "--among", "headphonez,B,headphonez,D,C"], ["B", "C", "B"],
                 id="among-tells-of-an-absent-id"),
    pytest.param("B", ["--next", "--among", "C,A"], ["C", "A", "C"], id="default-outside-among-starts-first"),
    pytest.param("A", ["--next", "--among", "A,B,A"], ["B", "A", "B"], id="among-duplicate-keeps-first-place"),
    pytest.param("A", ["--next", "--among", "A"], ["A"], id="only-the-default-left"),
])
def test_cycle(sim, start, options, expected):
    absent = [key for key in ("X", "headphonez") if key in options[-1].split(",")]
    assert steps(sim, start, options, len(expected), [warning(key) for key in absent]) == expected


def test_role_and_flow_choose_what_changes(sim):
    path = sim(machine(), "get").machine
    run = sim(path, "setdefault", "--next", "--flow", "Capture", "--role", "Communications")
    assert (run.status, role_lookup_lines(run)) == (0, [])
    assert default_of(sim, path, "Capture", "Communications") == "M"
    run = sim(path, "setdefault", "--previous", "--role", "Console")
    assert (run.status, run.stderr) == (0, b"")
    assert [default_of(sim, path, flow, role) for flow, role in [
        ("Render", "Console"), ("Render", "Multimedia"), ("Render", "Communications"),
        ("Capture", "Multimedia"), ("Capture", "Communications")]] == ["C", "A", "B", "M", "M"]


@pytest.mark.parametrize("options", [
    pytest.param(["--next", "--among", "X,D,E,M"], id="among-none-active"),
    pytest.param(["--previous", "--among", ""], id="among-empty"),
    pytest.param(["--next", "--flow", "Capture", "--among", "A,B"], id="among-of-other-flow"),
])
def test_nothing_to_switch_to_is_not_found_and_changes_nothing(sim, options):
    path = sim(machine(), "get").machine
    before = path.read_bytes()
    run = sim(path, "setdefault", *options)
    absent = [warning("X")] if "X,D,E,M" in options else []
    assert (run.status, run.stdout, role_lookup_lines(run), run.trace) == (
        20, b"", [*absent, "ERROR: No active device to switch to."], "352")
    assert path.read_bytes() == before


def test_policy_failure_keeps_its_code_and_trace(sim):
    broken = machine()
    broken["faults"] = [{"call": "IPolicyConfigVista::SetDefaultEndpoint", "hr": "0x80070005"}]
    run = sim(broken, "setdefault", "--next")
    assert (run.status, run.trace) == (1, "202")
    assert run.err == "ERROR: Call IPolicyConfigVista::SetDefaultEndpoint(...) failed (0x80070005)\n"


@pytest.mark.parametrize("options, status, message", [
    pytest.param([], 106, "--id is required", id="no-id-no-cycle"),
    pytest.param(["--flow", "Capture"], 106, "--id is required", id="flow-alone"),
    pytest.param(["--next", "--previous"], 108, "--next excludes --previous", id="both-directions"),
    pytest.param(["--id", "A", "--next"], 108, "--next excludes --id", id="id-with-next"),
    pytest.param(["--previous", "--id", "A"], 108, "--previous excludes --id", id="id-with-previous"),
    pytest.param(["--id", "A", "--among", "A,B"], 107, "--among requires --next or --previous",
                 id="among-without-cycle"),
    pytest.param(["--next=false"], 114, None, id="flag-takes-no-value"),
    pytest.param(["--next", "--among"], 114, "--among: 1 required TEXT missing", id="among-without-value"),
])
def test_usage_errors(sim, options, status, message):
    path = sim(machine(), "get").machine
    before = path.read_bytes()
    run = sim(path, "setdefault", *options)
    assert (run.status, run.stdout, run.trace) == (status, b"", "12")
    assert run.err.endswith("\n" + HINT)
    if message is not None:
        assert run.err == message + "\n" + HINT
    assert path.read_bytes() == before


def test_help_gains_the_cycle_options(sim):
    run = sim(machine(), "setdefault", "--help")
    assert run.status == 0
    lines = run.out.splitlines()
    for option in ("--next", "--previous", "--among TEXT ..."):
        assert any(line.startswith(f"  {option} ") for line in lines), option
    assert lines.index("  --id TEXT REQUIRED          Device id to set as default for specified role.") < \
        [i for i, line in enumerate(lines) if line.startswith("  --next")][0]
