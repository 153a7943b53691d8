"""setdefault and setvisibility on the simulated machine, whose policy calls
rewrite the machine file: what changes, what is refused, and that a failed
call changes nothing."""
import json
import os

import pytest

from ids import HDMI, HEADPHONES, HEADSET, HEADSET_MIC, LINE_IN, MICROPHONE, SPEAKERS

BASIC = "basic.json"


def default_of(sim, machine_path, flow, role):
    run = sim(machine_path, "get", "--default", "--flow", flow, "--role", role, "--fields", "ID", "--format", "Raw")
    return run.out if run.status == 0 else None


@pytest.mark.parametrize("options, flow, role, endpoint", [
    pytest.param([], "Render", "Multimedia", HEADSET, id="defaults-render-multimedia"),
    pytest.param(["--role", "Console"], "Render", "Console", HEADSET, id="role-name"),
    pytest.param(["--role", "0"], "Render", "Console", HEADSET, id="role-number"),
    pytest.param(["--role", "Communications", "--flow", "Render"], "Render", "Communications", SPEAKERS,
                 id="communications"),
    pytest.param(["--flow", "Capture"], "Capture", "Multimedia", HEADSET_MIC, id="flow-name"),
    pytest.param(["--flow", "1", "--role", "2"], "Capture", "Communications", MICROPHONE, id="flow-number"),
])
def test_setdefault_makes_the_endpoint_the_default(sim, options, flow, role, endpoint):
    run = sim(BASIC, "setdefault", "--id", endpoint, *options)
    assert (run.status, run.stdout, run.stderr, run.trace) == (0, b"", b"", "82")
    assert default_of(sim, run.machine, flow, role) == endpoint
    others = {"Console", "Multimedia", "Communications"} - {role}
    before = {"Render": {"Console": SPEAKERS, "Multimedia": SPEAKERS, "Communications": HEADSET},
              "Capture": {"Console": MICROPHONE, "Multimedia": MICROPHONE, "Communications": HEADSET_MIC}}
    for other in others:
        assert default_of(sim, run.machine, flow, other) == before[flow][other]


@pytest.mark.parametrize("endpoint, options", [
    pytest.param(MICROPHONE, [], id="capture-id-without-flow"),
    pytest.param(SPEAKERS, ["--flow", "Capture"], id="render-id-with-capture-flow"),
    pytest.param(SPEAKERS + " ", [], id="trailing-blank"),
    pytest.param(SPEAKERS.lower(), [], id="id-differs-in-case"),
    pytest.param("", [], id="empty-id"),
    pytest.param("Динамики «Зал»", [], id="non-ascii-id-as-typed"),
])
def test_setdefault_unknown_id_is_reported_as_typed(sim, endpoint, options):
    run = sim(BASIC, "setdefault", "--id", endpoint, *options)
    assert (run.status, run.stdout, run.trace) == (20, b"", "80")
    assert run.err == f"ERROR: Device with ID '{endpoint}' not found.\n"


POLICY_CREATION_FAULT = {"call": "CoCreateInstance(CPolicyConfigVista)", "hr": "0x80070005"}


@pytest.mark.parametrize("endpoint, state", [
    pytest.param(HDMI, 2, id="disabled"),
    pytest.param(HEADPHONES, 8, id="unplugged"),
    pytest.param(LINE_IN, 4, id="not-present"),
])
def test_setdefault_refuses_an_inactive_endpoint_before_creating_anything(sim, endpoint, state):
    from test_enumeration import with_faults
    machine = with_faults(POLICY_CREATION_FAULT)
    flow = ["--flow", "Capture"] if endpoint == LINE_IN else []
    run = sim(machine, "setdefault", "--id", endpoint, *flow)
    assert (run.status, run.stdout, run.stderr, run.trace) == (state, b"", b"", "81")


@pytest.mark.parametrize("fault, message, trace", [
    pytest.param(POLICY_CREATION_FAULT, "Create instance of CPolicyConfigVista failed (0x80070005)", "201",
                 id="creation"),
    pytest.param({"call": "IPolicyConfigVista::SetDefaultEndpoint", "hr": "0x80070057"},
                 "Call IPolicyConfigVista::SetDefaultEndpoint(...) failed (0x80070057)", "202", id="set-call"),
])
def test_setdefault_failure_changes_nothing(sim, fault, message, trace):
    from test_enumeration import with_faults
    run = sim(with_faults(fault), "get")  # writes the machine file; OleRun also guards the enumerator
    before = run.machine.read_bytes()
    run = sim(run.machine, "setdefault", "--id", HEADSET)
    assert (run.status, run.err, run.trace) == (1, f"ERROR: {message}\n", trace)
    assert run.machine.read_bytes() == before


def test_setvisibility_hides_and_shows_again(sim):
    hide = sim(BASIC, "setvisibility", "--id", MICROPHONE, "--visible", "false")
    assert (hide.status, hide.stdout, hide.stderr, hide.trace) == (0, b"", b"", "94")
    shown = sim(hide.machine, "get", "--id", MICROPHONE, "--singlestate", "--fields", "State", "--format", "Raw")
    assert shown.out == "Disabled"
    show = sim(hide.machine, "setvisibility", "--id", MICROPHONE, "--visible", "true")
    assert (show.status, show.trace) == (0, "94")
    shown = sim(hide.machine, "get", "--id", MICROPHONE, "--singlestate", "--fields", "State", "--format", "Raw")
    assert shown.out == "Active"


@pytest.mark.parametrize("value, hidden", [
    pytest.param("false", True, id="false"),
    pytest.param("0", True, id="zero"),
    pytest.param("FALSE", True, id="upper-false"),
    pytest.param("true", False, id="true"),
    pytest.param("TRUE", False, id="upper-true"),
    pytest.param("1", False, id="one"),
])
def test_visible_is_read_as_a_boolean(sim, value, hidden):
    run = sim(BASIC, "setvisibility", "--id", SPEAKERS, "--visible", value)
    assert run.status == 0
    machine = json.loads(run.machine.read_text(encoding="utf-8"))
    speakers = next(e for e in machine["endpoints"] if e["id"] == SPEAKERS)
    assert speakers.get("visible", True) is (not hidden)


@pytest.mark.parametrize("endpoint", [
    pytest.param(HDMI, id="disabled"),
    pytest.param(HEADPHONES, id="unplugged"),
    pytest.param(LINE_IN, id="not-present"),
])
def test_setvisibility_works_in_any_state(sim, endpoint):
    run = sim(BASIC, "setvisibility", "--id", endpoint, "--visible", "true")
    assert (run.status, run.trace) == (0, "94")


def test_setvisibility_unknown_id(sim):
    run = sim(BASIC, "setvisibility", "--id", SPEAKERS.lower(), "--visible", "0")
    assert (run.status, run.stdout, run.trace) == (30, b"", "93")
    assert run.err == f"ERROR: Device with ID '{SPEAKERS.lower()}' not found.\n"


@pytest.mark.parametrize("fault, message", [
    pytest.param({"call": "CoCreateInstance(CPolicyConfig)", "hr": "0x80040154"},
                 "Create instance of CPolicyConfig failed (0x80040154)", id="creation"),
    pytest.param({"call": "IPolicyConfig::SetEndpointVisibility", "hr": "0x80070005"},
                 "Call IPolicyConfig::SetEndpointVisibility(...) failed (0x80070005)", id="set-call"),
])
def test_setvisibility_failure_leaves_trace_92_and_the_machine_unchanged(sim, fault, message):
    from test_enumeration import with_faults
    run = sim(with_faults(fault), "get", "--index", "0")
    before = run.machine.read_bytes()
    run = sim(run.machine, "setvisibility", "--id", SPEAKERS, "--visible", "false")
    assert (run.status, run.err, run.trace) == (1, f"ERROR: {message}\n", "92")
    assert run.machine.read_bytes() == before


def start_all(machine_path, temp, commands):
    """Starts one endpointctl-sim per command at once; returns their exit statuses."""
    import os
    import subprocess
    from conftest import sim_binary
    environment = {"PATH": os.environ.get("PATH", "/bin"), "TMPDIR": str(temp), "ENDPOINTCTL_SIM": str(machine_path)}
    processes = [subprocess.Popen([sim_binary(), *command], env=environment, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.PIPE) for command in commands]
    results = [(process.wait(timeout=60), process.stderr.read()) for process in processes]
    for process in processes:
        process.stderr.close()
    return results


def test_concurrent_policy_runs_lose_no_change(tmp_path):
    # Twenty runs at once on one file, each changing a setting of its own: a
    # run that read the file before another wrote it must not write back the
    # old value of the other's setting.
    roles = ["Console", "Multimedia", "Communications"]
    endpoints = [{"id": f"{flow[0]}{i}", "flow": flow, "state": 1} for flow in ("Render", "Capture") for i in range(10)]
    machine_path = tmp_path / "machine.json"
    machine_path.write_text(json.dumps({"endpoints": endpoints, "defaults": {
        flow: {role: f"{flow[0]}{i}" for i, role in enumerate(roles)} for flow in ("Render", "Capture")}}))
    # Endpoints 0 to 2 of each flow take turns as defaults; 3 to 9 are hidden and shown.
    toggled = [f"{flow}{i}" for flow in "RC" for i in range(3, 10)]
    for round_ in range(1, 6):
        defaults = {flow: {role: f"{flow[0]}{(i + round_) % 3}" for i, role in enumerate(roles)}
                    for flow in ("Render", "Capture")}
        visible = round_ % 2 == 0
        commands = [["setdefault", "--id", id_, "--flow", flow, "--role", role]
                    for flow, by_role in defaults.items() for role, id_ in by_role.items()]
        commands += [["setvisibility", "--id", id_, "--visible", str(visible).lower()] for id_ in toggled]
        assert len(commands) == 20
        assert start_all(machine_path, tmp_path, commands) == [(0, b"")] * 20, f"round {round_}"
        machine = json.loads(machine_path.read_text())
        assert machine["defaults"] == defaults, f"round {round_}"
        assert {e["id"]: e.get("visible", True) for e in machine["endpoints"] if e["id"] in toggled} == \
            {id_: visible for id_ in toggled}, f"round {round_}"


def test_concurrent_volume_runs_lose_no_change(tmp_path):
    # Volume and mute are written back as the policy changes are, under the same lock.
    endpoints = [{"id": f"R{i}", "flow": "Render", "state": 1} for i in range(20)]
    machine_path = tmp_path / "machine.json"
    machine_path.write_text(json.dumps({"endpoints": endpoints}))
    for round_ in range(1, 4):
        commands = [["volume", "--id", f"R{i}", "--set", str(round_ * 10 + i), "--format", "Raw", "--fields", "ID"]
                    for i in range(10)]
        commands += [["volume", "--id", f"R{i}", "--mute", str(round_ % 2 == 1).lower(), "--format", "Raw",
                      "--fields", "ID"] for i in range(10, 20)]
        results = start_all(machine_path, tmp_path, commands)
        assert [status for status, _ in results] == [0] * 20, f"round {round_}"
        machine = {e["id"]: e for e in json.loads(machine_path.read_text())["endpoints"]}
        assert {f"R{i}": machine[f"R{i}"].get("volume") for i in range(10)} == \
            {f"R{i}": round_ * 10 + i for i in range(10)}, f"round {round_}"
        assert {f"R{i}": machine[f"R{i}"].get("muted") for i in range(10, 20)} == \
            {f"R{i}": round_ % 2 == 1 for i in range(10, 20)}, f"round {round_}"


@pytest.mark.parametrize("runs, setting, expected", [
    pytest.param(40, ["--change", "+1"], {"volume": 40, "muted": False}, id="forty-changes-add-up"),
    pytest.param(10, ["--toggle-mute"], {"volume": 0, "muted": False}, id="ten-toggles-come-back"),
    pytest.param(11, ["--toggle-mute"], {"volume": 0, "muted": True}, id="eleven-toggles-turn-over"),
])
def test_concurrent_relative_changes_all_count(tmp_path, runs, setting, expected):
    # Each run works its change out from the file under its lock, not from
    # what it read before another run wrote.
    machine_path = tmp_path / "machine.json"
    machine_path.write_text(json.dumps({"endpoints": [{"id": "R0", "flow": "Render", "state": 1, "volume": 0}]}))
    results = start_all(machine_path, tmp_path, [["volume", "--index", "0", *setting]] * runs)
    assert [status for status, _ in results] == [0] * runs
    endpoint = json.loads(machine_path.read_text())["endpoints"][0]
    assert {"volume": endpoint.get("volume", 100), "muted": endpoint.get("muted", False)} == expected


def test_policy_run_removes_only_temporary_files_it_made(sim, tmp_path):
    """Files that killed writers left are removed; a user's files that look
    like them, and anything of ours that is not a plain file of this user,
    are not."""
    run = sim(BASIC, "get", "--index", "0")
    machine = run.machine
    ours = f".{machine.name}.endpointctl-sim-write."
    stale = [tmp_path / f"{ours}{suffix}" for suffix in ("Ab3dE9", "zzzzzz")]
    kept = [tmp_path / name for name in (f".{machine.name}.backup", f".{machine.name}.1draft", f"{ours}short",
                                         f"{ours}Ab3dE9x", f".other.json.endpointctl-sim-write.Ab3dE9")]
    for path in stale + kept:
        path.write_text("{}")
    (tmp_path / f"{ours}dir123").mkdir()
    (tmp_path / f"{ours}link12").symlink_to(kept[0])
    kept += [tmp_path / f"{ours}dir123", tmp_path / f"{ours}link12"]
    if os.geteuid() == 0:  # only root can give a file to someone else
        other = tmp_path / f"{ours}other1"
        other.write_text("{}")
        os.chown(other, 65534, 65534)
        kept.append(other)
    run = sim(machine, "setvisibility", "--id", SPEAKERS, "--visible", "false")
    assert run.status == 0
    assert [path.name for path in stale if path.exists()] == []
    assert [path.name for path in kept if not os.path.lexists(path)] == []
