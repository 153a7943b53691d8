"""sessions on the simulated machine: the listing in each format, the
selectors, the actions and moves, their errors and the injected faults."""
import csv
import io
import json
import os
import subprocess

import pytest

from conftest import MACHINES, sim_binary

SESSIONS = "sessions.json"
REQUIRES_SELECTOR = " requires one of --process, --pid, --name, --id"
BROWSER_NAME = 'Firefox \u2014 "News, Weather"'


def session_machine():
    return json.loads((MACHINES / SESSIONS).read_text())


def sessions_in_file(run):
    return {s["id"]: s for s in json.loads(run.machine.read_text())["sessions"]}


def listed_ids(run):
    return [row["ID"] for row in csv.DictReader(io.StringIO(run.out))]


def test_listing_in_each_format(sim):
    """Every session of every active endpoint, in endpoint order; a session
    of a disabled endpoint is not listed."""
    run = sim(SESSIONS, "sessions", "--format", "CSV")
    assert (run.status, run.stderr, run.trace) == (0, b"", "525")
    assert run.out == (
        "Index,ID,ProcessId,Process,Name,EndpointID,Flow,State,Volume,Muted\n"
        f'0,s-browser,777,firefox,"Firefox \u2014 ""News, Weather""",speakers,Render,Active,100,0\n'
        "1,s-music,4242,Music.exe,Music Player,speakers,Render,Active,80,0\n"
        "2,s-music-preview,4242,Music.exe,Music Player Preview,headset,Render,Inactive,50,1\n"
        "3,s-recorder,900,Recorder.EXE,Voice Recorder,microphone,Capture,Active,66.5,0\n")
    run = sim(SESSIONS, "sessions", "--format", "JSON")
    records = json.loads(run.out)
    assert records[0] == {"Index": "0", "ID": "s-browser", "ProcessId": 777, "Process": "firefox",
                          "Name": BROWSER_NAME, "EndpointID": "speakers", "Flow": "Render", "State": "Active",
                          "Volume": 100, "Muted": False}
    assert [r["Volume"] for r in records] == [100, 80, 50, 66.5]
    run = sim(SESSIONS, "sessions", "--format", "Raw", "--fields", "Name,Muted", "--flow", "Capture")
    assert run.out == "Voice Recorder\nfalse"
    run = sim(SESSIONS, "sessions", "--fields", "ID,State", "--endpoint", "headset")
    assert run.out == "ID                    : s-music-preview\nState                 : Inactive\n"


@pytest.mark.parametrize("machine", [
    pytest.param({"endpoints": [{"id": "a", "flow": "Render", "state": 1}]}, id="no-sessions-list"),
    pytest.param({"endpoints": [], "sessions": []}, id="no-endpoints"),
])
def test_nothing_to_list(sim, machine):
    for format in ("Multiline", "JSON", "CSV"):
        run = sim(machine, "sessions", "--format", format)
        assert (run.status, run.stdout, run.stderr) == (0, b"", b"")


@pytest.mark.parametrize("selector, expected", [
    pytest.param(["--process", "Music"], ["s-music", "s-music-preview"], id="process-without-exe"),
    pytest.param(["--process", "MUSIC.EXE"], ["s-music", "s-music-preview"], id="process-other-case-with-exe"),
    pytest.param(["--process", "recorder.exe"], ["s-recorder"], id="process-with-exe-in-upper-case"),
    pytest.param(["--process", "firefox.exe"], ["s-browser"], id="exe-given-for-a-name-without"),
    pytest.param(["--pid", "4242"], ["s-music", "s-music-preview"], id="pid"),
    pytest.param(["--name", "player p"], ["s-music-preview"], id="name-part-other-case"),
    pytest.param(["--name", "\u2014 \"NEWS"], ["s-browser"], id="name-beyond-ascii"),
    pytest.param(["--id", "s-recorder"], ["s-recorder"], id="id"),
    pytest.param(["--pid", "4242", "--name", "preview"], ["s-music-preview"], id="every-option-must-match"),
    pytest.param(["--process", "Music", "--flow", "Render", "--endpoint", "speakers"], ["s-music"],
                 id="with-filters"),
])
def test_selectors(sim, selector, expected):
    run = sim(SESSIONS, "sessions", *selector, "--format", "CSV")
    assert (run.status, run.stderr, listed_ids(run)) == (0, b"", expected)


@pytest.mark.parametrize("selector", [
    pytest.param(["--process", "music.ex"], id="process-part"),
    pytest.param(["--process", "tv"], id="process-on-a-disabled-endpoint"),
    pytest.param(["--pid", "1"], id="pid"),
    pytest.param(["--name", "Ärger"], id="name"),
    pytest.param(["--id", "S-MUSIC"], id="id-in-other-case"),
    pytest.param(["--name", ""], id="empty-name"),
    pytest.param(["--process", ""], id="empty-process"),
    pytest.param(["--process", "Music", "--flow", "Capture"], id="other-flow"),
])
@pytest.mark.parametrize("action", [[], ["--mute", "true"], ["--move-to", "headset"]],
                         ids=["read", "mute", "move"])
def test_a_selector_matching_nothing(sim, selector, action):
    run = sim(SESSIONS, "sessions", *selector, *action)
    before = run.machine.read_bytes()
    assert (run.status, run.stdout, run.err) == (40, b"", "ERROR: No session matches the selection.\n")
    assert run.trace == "518"
    assert run.machine.read_bytes() == before


@pytest.mark.parametrize("args, status, message", [
    pytest.param(["--set", "50"], 107, "--set" + REQUIRES_SELECTOR, id="set-without-selector"),
    pytest.param(["--change", "+5"], 107, "--change" + REQUIRES_SELECTOR, id="change-without-selector"),
    pytest.param(["--mute", "true"], 107, "--mute" + REQUIRES_SELECTOR, id="mute-without-selector"),
    pytest.param(["--toggle-mute"], 107, "--toggle-mute" + REQUIRES_SELECTOR, id="toggle-without-selector"),
    pytest.param(["--move-to", "headset"], 107, "--move-to" + REQUIRES_SELECTOR, id="move-without-selector"),
    pytest.param(["--pid", "1", "--set", "100.5"], 105, "--set: Value 100.5 is not a level from 0 to 100",
                 id="level-above-100"),
    pytest.param(["--pid", "1", "--set", "5", "--change", "1"], 108, "--set excludes --change", id="set-and-change"),
    pytest.param(["--pid", "1", "--mute", "true", "--toggle-mute"], 108, "--mute excludes --toggle-mute",
                 id="mute-and-toggle"),
    pytest.param(["--pid", "x"], 104, None, id="pid-not-a-number"),
    pytest.param(["--pid", "1", "--mute", "maybe"], 104, None, id="mute-not-a-switch-word"),
    pytest.param(["--fields", "Guid"], 105, None, id="field-of-get-only"),
    pytest.param(["--flow", "Both"], 105, None, id="unknown-flow"),
])
def test_usage_errors_change_nothing(sim, args, status, message):
    run = sim(SESSIONS, "sessions", *args)
    before = run.machine.read_bytes()
    assert (run.status, run.stdout, run.trace) == (status, b"", "12")
    lines = run.err.splitlines()
    assert lines[-1] == "Run with --help for more information."
    if message is not None:
        assert lines[0] == message
    assert run.machine.read_bytes() == before


@pytest.mark.parametrize("action, volumes, muted", [
    pytest.param(["--set", "12.5"], [12.5, 12.5], [False, True], id="set"),
    pytest.param(["--change", "+30"], [100, 80], [False, True], id="change-kept-within-100"),
    pytest.param(["--change", "-60"], [20, 0], [False, True], id="change-kept-within-0"),
    pytest.param(["--mute", "true"], [80, 50], [True, True], id="mute"),
    pytest.param(["--toggle-mute"], [80, 50], [True, False], id="toggle-each-its-own-way"),
    pytest.param(["--set", "0", "--mute", "false"], [0, 0], [False, False], id="set-and-unmute"),
])
def test_an_action_applies_to_every_selected_session(sim, action, volumes, muted):
    run = sim(SESSIONS, "sessions", "--process", "music", *action, "--format", "JSON")
    assert (run.status, run.stderr, run.trace) == (0, b"", "525")
    after = json.loads(run.out)
    assert [(r["ID"], r["Volume"], r["Muted"]) for r in after] == \
        list(zip(["s-music", "s-music-preview"], volumes, muted))
    in_file = sessions_in_file(run)
    assert [(in_file[i]["volume"], in_file[i].get("muted", False)) for i in ("s-music", "s-music-preview")] == \
        list(zip(volumes, muted))
    # The others are untouched.
    original = {s["id"]: s for s in session_machine()["sessions"]}
    assert [in_file[i] == original[i] for i in ("s-browser", "s-recorder", "s-hdmi")] == [True] * 3


def test_move_to_another_endpoint_and_back(sim):
    run = sim(SESSIONS, "sessions", "--id", "s-music", "--move-to", "headset", "--format", "CSV",
              "--fields", "ID,EndpointID")
    assert (run.status, run.out, run.trace) == (0, "ID,EndpointID\ns-music,headset\n", "525")
    assert sessions_in_file(run)["s-music"]["endpoint"] == "headset"
    listing = sim(run.machine, "sessions", "--endpoint", "headset", "--format", "CSV")
    assert listed_ids(listing) == ["s-music-preview", "s-music"]
    back = sim(run.machine, "sessions", "--pid", "4242", "--move-to", "speakers", "--format", "CSV",
               "--fields", "ID,EndpointID")
    # Listed again in the machine's order of sessions.
    assert back.out == "ID,EndpointID\ns-music-preview,speakers\ns-music,speakers\n"


@pytest.mark.parametrize("args, status, message, trace", [
    pytest.param(["--pid", "4242", "--move-to", "microphone"], 41,
                 "ERROR: Session 's-music' is a Render session; device 'microphone' is a Capture device.", "520",
                 id="move-to-other-flow"),
    pytest.param(["--id", "s-music", "--move-to", "hdmi"], 2, "ERROR: Device with ID 'hdmi' is not active.", "516",
                 id="move-to-disabled"),
    pytest.param(["--id", "s-music", "--move-to", "unplugged"], 8,
                 "ERROR: Device with ID 'unplugged' is not active.", "516", id="move-to-unplugged"),
    pytest.param(["--id", "s-music", "--move-to", "nowhere"], 20, "ERROR: Device with ID 'nowhere' not found.",
                 "515", id="move-to-unknown"),
    pytest.param(["--endpoint", "nowhere"], 20, "ERROR: Device with ID 'nowhere' not found.", "515",
                 id="endpoint-unknown"),
    pytest.param(["--endpoint", ""], 20, "ERROR: Device with ID '' not found.", "515", id="endpoint-empty"),
    pytest.param(["--endpoint", "hdmi"], 2, "ERROR: Device with ID 'hdmi' is not active.", "516",
                 id="endpoint-disabled"),
])
def test_endpoint_errors_change_nothing(sim, args, status, message, trace):
    run = sim(SESSIONS, "sessions", *args)
    before = run.machine.read_bytes()
    assert (run.status, run.stdout, run.err, run.trace) == (status, b"", message + "\n", trace)
    assert run.machine.read_bytes() == before


def test_concurrent_runs_lose_no_change(sim, tmp_path):
    """Writes are made under the machine file's lock: two runs that change
    different sessions at once both find their change in the file."""
    machine = tmp_path / "m.json"
    machine.write_text(json.dumps({
        "endpoints": [{"id": "a", "flow": "Render", "state": 1}],
        "sessions": [{"id": f"s{i}", "endpoint": "a", "processId": i, "volume": 0} for i in range(2)]}))
    env = {**os.environ, "ENDPOINTCTL_SIM": str(machine), "TMPDIR": str(tmp_path)}
    rounds = 15
    runs = [subprocess.Popen(["sh", "-c", f'for i in $(seq {rounds}); do "$0" sessions --id s{i} --change +1 '
                              '--format Raw --fields Volume >/dev/null || exit 1; done', sim_binary()], env=env)
            for i in range(2)]
    assert [r.wait(timeout=120) for r in runs] == [0, 0]
    assert [s["volume"] for s in json.loads(machine.read_text())["sessions"]] == [rounds, rounds]


SESSION_CALLS = [
    ("IMMDevice::Activate", "536"),
    ("IAudioSessionManager2::GetSessionEnumerator", "537"),
    ("IAudioSessionEnumerator::GetCount", "538"),
    ("IAudioSessionEnumerator::GetSession", "539"),
    ("IAudioSessionControl::QueryInterface", "540"),
    ("IAudioSessionControl2::GetSessionInstanceIdentifier", "541"),
    ("IAudioSessionControl2::GetProcessId", "541"),
    ("IAudioSessionControl::GetDisplayName", "541"),
    ("IAudioSessionControl::GetState", "541"),
    ("ISimpleAudioVolume::GetMasterVolume", "542"),
    ("ISimpleAudioVolume::GetMute", "542"),
]


@pytest.mark.parametrize("call, trace", SESSION_CALLS, ids=[c for c, _ in SESSION_CALLS])
def test_a_failed_read_ends_the_listing(sim, call, trace):
    machine = session_machine()
    machine["faults"] = [{"call": call, "hr": "0x8007000E", "id": "headset"}]
    run = sim(machine, "sessions")
    assert (run.status, run.stdout, run.trace) == (1, b"", trace)
    assert run.err == f"ERROR: Call {call}(...) failed (0x8007000E)\n"
    # The filter spares the other endpoints.
    assert sim(machine, "sessions", "--endpoint", "speakers").status == 0


@pytest.mark.parametrize("fault", [
    pytest.param({"call": "IMMDevice::Activate", "id": "microphone"}, id="Activate"),
    pytest.param({"call": "IAudioSessionManager2::GetSessionEnumerator"}, id="GetSessionEnumerator"),
    pytest.param({"call": "IAudioSessionEnumerator::GetSession", "index": 1, "id": "speakers"}, id="GetSession"),
    pytest.param({"call": "IAudioSessionControl::QueryInterface", "session": "s-recorder"}, id="QueryInterface"),
    pytest.param({"call": "IAudioSessionControl2::GetSessionInstanceIdentifier", "session": "s-music"},
                 id="GetSessionInstanceIdentifier"),
])
def test_a_call_that_hands_back_nothing_is_a_pointer_failure(sim, fault):
    machine = session_machine()
    machine["faults"] = [{**fault, "null": True}]
    run = sim(machine, "sessions")
    assert (run.status, run.stdout) == (1, b"")
    assert run.err.endswith("(0x80004003)\n")


def test_a_display_name_handed_back_as_null_reads_as_empty(sim):
    machine = session_machine()
    machine["faults"] = [{"call": "IAudioSessionControl::GetDisplayName", "null": True, "session": "s-music"}]
    run = sim(machine, "sessions", "--format", "CSV", "--fields", "ID,Name", "--pid", "4242")
    assert (run.status, run.out) == (0, "ID,Name\ns-music,\ns-music-preview,Music Player Preview\n")


@pytest.mark.parametrize("call, trace", [
    ("ISimpleAudioVolume::SetMasterVolume", "543"),
    ("ISimpleAudioVolume::SetMute", "544"),
    ("IAudioSessionMover::MoveSessionHere", "545"),
], ids=lambda value: value if "::" in value else None)
def test_a_failed_change_stops_there(sim, call, trace):
    """Mute, then level, then the move, session by session: a failure
    changes nothing from the failing call on."""
    machine = session_machine()
    machine["faults"] = [{"call": call, "hr": "0x80070005", "session": "s-music-preview"}]
    run = sim(machine, "sessions", "--pid", "4242", "--set", "10", "--mute", "true", "--move-to", "headset")
    assert (run.status, run.stdout, run.trace) == (1, b"", trace)
    assert run.err == f"ERROR: Call {call}(...) failed (0x80070005)\n"
    in_file = sessions_in_file(run)
    assert (in_file["s-music"]["volume"], in_file["s-music"]["muted"], in_file["s-music"]["endpoint"]) == \
        (10, True, "headset")
    preview = in_file["s-music-preview"]
    assert (preview["volume"], preview["muted"], preview["endpoint"]) == \
        ((10, True, "headset") if call.endswith("MoveSessionHere") else (50, True, "headset"))
