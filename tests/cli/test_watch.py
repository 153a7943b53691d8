"""watch on the simulated machine: its usage errors, which stop it before
it touches the machine."""
import time

import pytest

HINT = "Run with --help for more information.\n"


@pytest.mark.parametrize("options, status, message", [
    pytest.param(["--count", "0"], 105, "--count: Value 0 not in range 1 to 2147483647", id="count-zero"),
    pytest.param(["--count", "x"], 105, "--count: Value x not in range 1 to 2147483647", id="count-not-a-number"),
    pytest.param(["--timeout", "-1"], 105, "--timeout: Value -1 is not a number of seconds, 0 or more",
                 id="timeout-negative"),
    pytest.param(["--timeout", "nan"], 105, "--timeout: Value nan is not a number of seconds, 0 or more",
                 id="timeout-nan"),
    pytest.param(["--timeout", "1e400"], 105, "--timeout: Value 1e400 is not a number of seconds, 0 or more",
                 id="timeout-too-large"),
    pytest.param(["--flow", "render"], 105,
                 "--flow: Check render value in {All->2,Capture->1,Render->0} OR {2,1,0} FAILED",
                 id="flow-lower-case"),
    pytest.param(["--default"], 107, "--default requires --flow", id="default-without-flow"),
    pytest.param(["--default", "--flow", "All"], 105,
                 "--flow: \"All\" value is not allowed when --default flag is set.", id="default-with-all-flows"),
    pytest.param(["--role", "Console", "--flow", "Render"], 107, "--role requires --default",
                 id="role-without-default"),
    pytest.param(["--events", "Default"], 105, "--events: Default is printed only with --default",
                 id="default-event-without-default"),
    pytest.param(["--default", "--flow", "Render", "--events", "VolumeChanged,Added"], 105,
                 "--events: Added is not printed with --default", id="added-event-with-default"),
    pytest.param(["--events", "volumechanged"], 105, None, id="event-lower-case"),
])
def test_usage_errors(sim, options, status, message):
    run = sim("basic.json", "watch", *options)
    assert (run.status, run.stdout, run.trace) == (status, b"", "12")
    assert run.err.endswith(HINT)
    if message is not None:
        assert run.err == message + "\n" + HINT


# --- a running watch, and other runs changing the machine ---------------------

import json  # noqa: E402
import os  # noqa: E402
import pathlib  # noqa: E402
import signal  # noqa: E402
import sys  # noqa: E402

from conftest import sim_binary  # noqa: E402
from ids import HEADSET, HEADSET_MIC, MICROPHONE, SPEAKERS  # noqa: E402
from test_enumeration import basic_machine  # noqa: E402

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from watch_process import WatchProcess  # noqa: E402

ROLES = ["Console", "Multimedia", "Communications"]


@pytest.fixture
def machine(tmp_path):
    path = tmp_path / "machine.json"
    path.write_text(json.dumps(basic_machine()), encoding="utf-8")
    return path


@pytest.fixture
def watch(tmp_path, machine):
    """watch(*args): a started watch on `machine`, once it has printed Ready."""
    started = []
    temp = tmp_path / "watch-temp"
    temp.mkdir()

    def start(*args):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TMPDIR": str(temp), "ENDPOINTCTL_SIM": str(machine)}
        process = WatchProcess(sim_binary(), ["watch", *args], env)
        started.append(process)
        return process.ready()

    start.trace = lambda: (temp / "AudioEndPointTrace.err").read_text()
    yield start
    for process in started:
        process.__exit__()


def replace_machine(path, change):
    """Rewrites the machine file the way endpointctl-sim does: whole, by rename."""
    document = json.loads(path.read_text(encoding="utf-8"))
    change(document)
    new = path.with_suffix(".new")
    new.write_text(json.dumps(document), encoding="utf-8")
    new.rename(path)


def event(kind, endpoint_id, name, flow, **more):
    return {"Event": kind, "ID": endpoint_id, "Name": name, "Flow": flow, **more}


def test_count_1_sees_setdefault_of_another_run(sim, machine, watch):
    running = watch("--count", "1")
    assert sim(machine, "setdefault", "--id", HEADSET, "--role", "Console").status == 0
    assert running.finish() == (0, [event("DefaultChanged", HEADSET, "Headset Earphone (USB Audio)", "Render",
                                          Role="Console")], "")
    assert watch.trace() == "313"


def test_next_and_visibility_of_other_runs(sim, machine, watch):
    running = watch("--flow", "Capture", "--count", "2")
    assert sim(machine, "setdefault", "--next", "--flow", "Capture").status == 0
    assert sim(machine, "setvisibility", "--id", MICROPHONE, "--visible", "false").status == 0
    names = {e["id"]: e["properties"]["FriendlyName"] for e in basic_machine()["endpoints"]}
    assert running.finish() == (0, [
        event("DefaultChanged", HEADSET_MIC, names[HEADSET_MIC], "Capture", Role="Multimedia"),
        event("StateChanged", MICROPHONE, names[MICROPHONE], "Capture", State="Disabled")], "")


def test_added_and_removed_endpoint(machine, watch):
    running = watch("--count", "2")
    extra = {"id": "extra", "flow": "Render", "state": 9, "properties": {"FriendlyName": 'Extra "\\\n'}}
    replace_machine(machine, lambda m: m["endpoints"].append(extra))
    assert running.line() == event("Added", "extra", 'Extra "\\\n', "Render")
    replace_machine(machine, lambda m: m["endpoints"].remove(extra))
    assert running.finish() == (0, [event("Removed", "extra", 'Extra "\\\n', "Render")], "")


def test_rewrite_in_place_and_removed_default(machine, watch):
    """A file written in place is seen too; a default that goes leaves none."""
    running = watch("--count", "3", "--flow", "Render")
    document = json.loads(machine.read_text(encoding="utf-8"))
    document["endpoints"] = [e for e in document["endpoints"] if e["id"] != SPEAKERS]
    document["defaults"]["Render"] = {"Communications": HEADSET}
    machine.write_text(json.dumps(document), encoding="utf-8")
    assert running.finish() == (0, [event("DefaultChanged", "", "", "Render", Role="Console"),
                                    event("DefaultChanged", "", "", "Render", Role="Multimedia"),
                                    event("Removed", SPEAKERS, "Speakers (USB Audio)", "Render")], "")


@pytest.mark.parametrize("number", [signal.SIGINT, signal.SIGTERM], ids=["SIGINT", "SIGTERM"])
def test_signal_ends_the_watch_with_0(watch, number):
    running = watch()
    running.signal(number)
    assert running.finish() == (0, [], "")
    assert watch.trace() == "311"


def test_timeout_ends_the_watch_with_0(watch):
    running = watch("--timeout", "0.2", "--count", "5")
    assert running.finish() == (0, [], "")
    assert watch.trace() == "312"


def test_removed_machine_file_gives_the_error_status(machine, watch):
    running = watch()
    machine.unlink()
    status, lines, err = running.finish()
    assert (status, lines) == (1, [])
    assert err == "ERROR: The audio system went away: no more changes can be seen (0x80004005)\n"
    assert watch.trace() == "314"


def test_registration_fault_ends_the_run(sim):
    machine = basic_machine()
    machine["faults"] = [{"call": "IMMDeviceEnumerator::RegisterEndpointNotificationCallback", "hr": "0x80070005"}]
    run = sim(machine, "watch")
    assert (run.status, run.stdout, run.trace) == (1, b"", "308")
    assert run.err == \
        "ERROR: Call IMMDeviceEnumerator::RegisterEndpointNotificationCallback(...) failed (0x80070005)\n"


@pytest.mark.parametrize("setting, volume, muted", [
    pytest.param(["--set", "42.5"], 42.5, False, id="level"),
    pytest.param(["--toggle-mute"], 100, True, id="mute-toggled"),
])
def test_volume_set_by_another_run(sim, machine, watch, setting, volume, muted):
    running = watch("--count", "1")
    assert sim(machine, "volume", "--id", SPEAKERS, *setting).status == 0
    assert running.finish() == (0, [event("VolumeChanged", SPEAKERS, "Speakers (USB Audio)", "Render",
                                          Volume=volume, Muted=muted)], "")


def test_volume_of_an_endpoint_added_later(machine, watch):
    running = watch("--count", "2")
    extra = {"id": "extra", "flow": "Capture", "state": 1, "properties": {"FriendlyName": "Extra"}}
    replace_machine(machine, lambda m: m["endpoints"].append(extra))
    assert running.line() == event("Added", "extra", "Extra", "Capture")
    replace_machine(machine, lambda m: next(e for e in m["endpoints"] if e["id"] == "extra").update(muted=True))
    assert running.finish() == (0, [event("VolumeChanged", "extra", "Extra", "Capture", Volume=100, Muted=True)],
                                "")


def test_volume_registration_fault_ends_the_run(sim):
    machine = basic_machine()
    machine["faults"] = [{"call": "IAudioEndpointVolume::RegisterControlChangeNotify", "hr": "0x80070005",
                          "id": SPEAKERS}]
    run = sim(machine, "watch")
    assert (run.status, run.stdout, run.trace) == (1, b"", "308")
    assert run.err == "ERROR: Call IAudioEndpointVolume::RegisterControlChangeNotify(...) failed (0x80070005)\n"


# --- watch --default ------------------------------------------------------------

def default_line(endpoint_id, name, flow, role, **volume):
    return {"Event": "Default", "ID": endpoint_id, "Name": name, "Flow": flow, "Role": role, **volume}


def test_default_follows_its_own_role_only(sim, machine, watch):
    """The machine keeps a default per role: a switch of another role, and
    the level of an endpoint that is not the default, give no line."""
    running = watch("--default", "--flow", "Render", "--role", "Communications", "--count", "3")
    headset = "Headset Earphone (USB Audio)"
    assert running.line() == default_line(HEADSET, headset, "Render", "Communications", Volume=100, Muted=False)
    assert sim(machine, "setdefault", "--id", HEADSET, "--role", "Console").status == 0
    assert sim(machine, "volume", "--id", SPEAKERS, "--set", "20").status == 0
    assert sim(machine, "volume", "--id", HEADSET, "--set", "30").status == 0
    assert running.line() == event("VolumeChanged", HEADSET, headset, "Render", Volume=30, Muted=False)
    assert sim(machine, "setdefault", "--id", SPEAKERS, "--role", "Communications").status == 0
    assert running.finish() == (0, [default_line(SPEAKERS, "Speakers (USB Audio)", "Render", "Communications",
                                                 Volume=20, Muted=False)], "")
    assert watch.trace() == "313"


def test_default_gone_is_told_without_a_level(machine, watch):
    running = watch("--default", "--flow", "Capture", "--count", "3")
    assert running.line()["ID"] == MICROPHONE
    replace_machine(machine, lambda m: m["defaults"]["Capture"].pop("Multimedia"))
    assert running.line() == default_line("", "", "Capture", "Multimedia")
    replace_machine(machine, lambda m: m["defaults"]["Capture"].update(Multimedia=HEADSET_MIC))
    assert running.finish()[1] == [default_line(HEADSET_MIC, "Микрофон гарнитуры (USB Audio)", "Capture",
                                                "Multimedia", Volume=100, Muted=False)]


def test_default_switch_whose_read_failed_is_told_at_the_next_event(machine, watch):
    """The switch is told once; a read of it that fails must not lose it."""
    running = watch("--default", "--flow", "Capture", "--count", "2")
    assert running.line()["ID"] == MICROPHONE

    def switch_while_unreadable(document):
        document["defaults"]["Capture"]["Multimedia"] = HEADSET_MIC
        document["faults"] = [{"call": "IMMDeviceEnumerator::EnumAudioEndpoints", "hr": "0x80004005"}]

    def readable_and_a_level_changed(document):
        document.pop("faults")
        next(e for e in document["endpoints"] if e["id"] == MICROPHONE)["volume"] = 30

    replace_machine(machine, switch_while_unreadable)
    time.sleep(0.5)  # lets the watch try its read while the fault stands
    replace_machine(machine, readable_and_a_level_changed)
    assert running.finish()[1] == [default_line(HEADSET_MIC, "Микрофон гарнитуры (USB Audio)", "Capture",
                                                "Multimedia", Volume=100, Muted=False)]


@pytest.mark.parametrize("options, first", [
    pytest.param(["--events", "StateChanged,VolumeChanged"], "StateChanged", id="plain"),
    pytest.param(["--default", "--flow", "Render", "--events", "VolumeChanged"], "VolumeChanged", id="default"),
])
def test_events_keeps_the_kinds_named(sim, machine, watch, options, first):
    running = watch(*options, "--count", "1")
    assert sim(machine, "setdefault", "--id", HEADSET).status == 0
    assert sim(machine, "setvisibility", "--id", MICROPHONE, "--visible", "false").status == 0
    assert sim(machine, "volume", "--id", HEADSET, "--set", "50").status == 0
    status, lines, err = running.finish()
    assert (status, [line["Event"] for line in lines], err) == (0, [first], "")


def start_watch(tmp_path, machine_path, *args):
    temp = tmp_path / "watch-temp-own"
    temp.mkdir(exist_ok=True)
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TMPDIR": str(temp), "ENDPOINTCTL_SIM": str(machine_path)}
    return WatchProcess(sim_binary(), ["watch", *args], env)


SPEAKERS_AT_42 = event("VolumeChanged", SPEAKERS, "Speakers (USB Audio)", "Render", Volume=42, Muted=False)


@pytest.mark.parametrize("changed_through", ["link", "file"])
def test_a_machine_named_through_a_symbolic_link(sim, tmp_path, changed_through):
    # The writes go to the folder of the file the link points to.
    real = tmp_path / "real"
    real.mkdir()
    (real / "machine.json").write_text(json.dumps(basic_machine()), encoding="utf-8")
    links = tmp_path / "links"
    links.mkdir()
    (links / "machine.json").symlink_to(real / "machine.json")
    with start_watch(tmp_path, links / "machine.json", "--count", "1") as running:
        running.ready()
        changed = links / "machine.json" if changed_through == "link" else real / "machine.json"
        assert sim(changed, "volume", "--id", SPEAKERS, "--set", "42").status == 0
        assert running.finish() == (0, [SPEAKERS_AT_42], "")


def test_a_change_lost_in_an_event_queue_overflow_is_still_told(sim, machine, tmp_path):
    limit = int(pathlib.Path("/proc/sys/fs/inotify/max_queued_events").read_text())
    with start_watch(tmp_path, machine, "--count", "1") as running:
        running.ready()
        running.process.send_signal(signal.SIGSTOP)
        try:
            for i in range(limit + 1000):  # each file closed after writing is one event in the folder
                (tmp_path / f"crowd-{i}").write_bytes(b"")
            assert sim(machine, "volume", "--id", SPEAKERS, "--set", "42").status == 0
        finally:
            running.process.send_signal(signal.SIGCONT)
        assert running.finish(timeout=20) == (0, [SPEAKERS_AT_42], "")


# --- watch --sessions -------------------------------------------------------------

SESSION_MACHINE = pathlib.Path(__file__).parent / "machines" / "sessions.json"


def session_line(kind, session_id, **changed):
    """The line of `kind` for a session of the sessions machine, with `changed` fields as they are now."""
    session = next(s for s in json.loads(SESSION_MACHINE.read_text(encoding="utf-8"))["sessions"]
                   if s["id"] == session_id)
    endpoint = session["endpoint"]
    return {"Event": kind, "ID": session_id, "ProcessId": session["processId"], "Process": session["process"],
            "Name": session["name"], "EndpointID": endpoint,
            "Flow": "Capture" if endpoint == "microphone" else "Render", "State": session.get("state", "Active"),
            "Volume": session.get("volume", 100), "Muted": session.get("muted", False), **changed}


def session(session_id):
    return lambda m: next(s for s in m["sessions"] if s["id"] == session_id)


NEW_SESSION = {"id": "s-game", "endpoint": "headset", "processId": 31, "process": "game", "name": "Game"}


@pytest.mark.parametrize("change, line", [
    pytest.param(lambda m: m["sessions"].append(NEW_SESSION),
                 {"Event": "SessionAdded", "ID": "s-game", "ProcessId": 31, "Process": "game", "Name": "Game",
                  "EndpointID": "headset", "Flow": "Render", "State": "Active", "Volume": 100, "Muted": False},
                 id="added"),
    pytest.param(lambda m: m["sessions"].remove(session("s-browser")(m)), session_line("SessionRemoved", "s-browser"),
                 id="removed"),
    pytest.param(lambda m: session("s-recorder")(m).update(volume=12.5),
                 session_line("SessionVolumeChanged", "s-recorder", Volume=12.5), id="level"),
    pytest.param(lambda m: session("s-music")(m).update(muted=True),
                 session_line("SessionVolumeChanged", "s-music", Muted=True), id="mute"),
    pytest.param(lambda m: session("s-music")(m).update(endpoint="headset"),
                 session_line("SessionMoved", "s-music", EndpointID="headset"), id="moved"),
])
def test_sessions_change_in_the_machine_file(tmp_path, change, line):
    machine = tmp_path / "machine.json"
    machine.write_text(SESSION_MACHINE.read_text(encoding="utf-8"), encoding="utf-8")
    with start_watch(tmp_path, machine, "--sessions", "--count", "1") as running:
        running.ready()
        replace_machine(machine, change)
        assert running.finish() == (0, [line], "")


def test_sessions_moved_by_another_run_and_filtered_by_flow(sim, tmp_path):
    machine = tmp_path / "machine.json"
    machine.write_text(SESSION_MACHINE.read_text(encoding="utf-8"), encoding="utf-8")
    with start_watch(tmp_path, machine, "--sessions", "--flow", "Render", "--events", "SessionMoved",
                     "--count", "1") as running:
        running.ready()
        assert sim(machine, "sessions", "--id", "s-recorder", "--set", "10").status == 0
        assert sim(machine, "sessions", "--id", "s-music", "--set", "10").status == 0
        assert sim(machine, "sessions", "--id", "s-music", "--move-to", "headset").status == 0
        assert running.finish() == (0, [session_line("SessionMoved", "s-music", EndpointID="headset", Volume=10)],
                                    "")


def test_without_sessions_no_session_line(tmp_path, sim):
    machine = tmp_path / "machine.json"
    machine.write_text(SESSION_MACHINE.read_text(encoding="utf-8"), encoding="utf-8")
    with start_watch(tmp_path, machine, "--count", "1") as running:
        running.ready()
        replace_machine(machine, lambda m: m["sessions"].append(NEW_SESSION))
        assert sim(machine, "sessions", "--id", "s-music", "--set", "10", "--move-to", "headset").status == 0
        assert sim(machine, "volume", "--id", "speakers", "--set", "42").status == 0
        assert running.finish() == (0, [event("VolumeChanged", "speakers", "Speakers", "Render", Volume=42,
                                              Muted=False)], "")


@pytest.mark.parametrize("options, status, message", [
    pytest.param(["--sessions", "--events", "Default"], 105, "--events: Default is printed only with --default",
                 id="default-event-with-sessions"),
    pytest.param(["--events", "SessionAdded"], 105, "--events: SessionAdded is printed only with --sessions",
                 id="session-event-without-sessions"),
    pytest.param(["--sessions", "--default", "--flow", "Render"], 108, "--default excludes --sessions",
                 id="sessions-with-default"),
])
def test_sessions_usage_errors(sim, options, status, message):
    run = sim("sessions.json", "watch", *options)
    assert (run.status, run.stdout) == (status, b"")
    assert run.err.endswith(HINT)
    if message is not None:
        assert run.err == message + "\n" + HINT


def test_session_registration_fault_ends_the_run(sim):
    machine = json.loads(SESSION_MACHINE.read_text(encoding="utf-8"))
    machine["faults"] = [{"call": "IAudioSessionControl::RegisterAudioSessionNotification", "hr": "0x80070005"}]
    run = sim(machine, "watch", "--sessions", "--timeout", "0")
    assert (run.status, run.stdout) == (1, b"")
    assert run.err == "ERROR: Call IAudioSessionControl::RegisterAudioSessionNotification(...) failed (0x80070005)\n"
