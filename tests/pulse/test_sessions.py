"""sessions on a real server, with real streams: pacat playing and
recording, pw-cat on PipeWire, and one process playing two streams. What the
server holds is read with pactl."""
import csv
import io
import json
import os
import pathlib
import re
import signal
import subprocess
import time
import uuid

import pytest

from conftest import client_environment, endpointctl_binary, finish

NORM = 65536  # PA_VOLUME_NORM, 100%
FIELDS = ["ID", "ProcessId", "Process", "Name", "EndpointID", "Flow", "State", "Volume", "Muted"]


@pytest.fixture
def devices(pulse):
    pulse.add_sink("speakers", "Speakers")
    pulse.add_sink("headset", "Headset")
    pulse.add_source("usb_mic", "USB Mic")
    pulse.set_default_sink("speakers")
    pulse.set_default_source("usb_mic")
    return pulse


def unique(name):
    return f"{name} {uuid.uuid4().hex[:8]}"


class Streams:
    """Clients started for a test, stopped when it ends."""

    def __init__(self, pulse, tmp_path):
        self.pulse = pulse
        self.env = {**client_environment(tmp_path, pulse.env), "PATH": os.environ.get("PATH", "/usr/bin:/bin")}
        self.processes = []

    def start(self, *command, streams=1, stdin=subprocess.DEVNULL):
        before = self.count()
        process = subprocess.Popen(command, stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   env=self.env)
        self.processes.append(process)
        self.wait_for(lambda: self.count() == before + streams, f"{command[0]} to start {streams} stream(s)")
        return process

    # Each name is made unique: the servers restore a stream's volume by its
    # application's name, which would carry one test's levels into the next.
    def play(self, device, name):
        return self.start("pacat", "--playback", f"--device={device}", f"--client-name={unique(name)}", "/dev/zero")

    def record(self, device, name):
        return self.start("pacat", "--record", f"--device={device}", f"--client-name={unique(name)}",
                          "--file-format=wav", "/dev/null")

    def play_pipewire(self, device, name):
        """A PipeWire client of its own, not one of the pulse protocol."""
        self.env["PIPEWIRE_RUNTIME_DIR"] = str(self.pulse.directory / "runtime")
        with open("/dev/zero", "rb") as silence:
            return self.start("pw-cat", "--playback", "--target", device, "-P", f'{{ media.name = "{unique(name)}" }}',
                              "--rate", "8000", "--channels", "1", "--format", "s16", "-", stdin=silence)

    def count(self):
        return len(self.pulse_list("sink-inputs")) + len(self.pulse_list("source-outputs"))

    def pulse_list(self, kind):
        return json.loads(self.pulse.pactl("-f", "json", "list", kind))

    def stop(self, process):
        """As a player is stopped: it closes its streams itself."""
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()

    def wait_for(self, condition, what, seconds=10):
        deadline = time.monotonic() + seconds
        while not condition():
            if time.monotonic() > deadline:
                pytest.fail(f"timed out waiting for {what}")
            time.sleep(0.05)

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                self.stop(process)


@pytest.fixture
def streams(devices, tmp_path):
    started = Streams(devices, tmp_path)
    yield started
    started.close()


def sessions(endpointctl, pulse, *args, status=0):
    run = endpointctl(pulse, "sessions", *args, "--format", "JSON")
    assert (run.status, run.err) == (status, ""), run.err
    return json.loads(run.out) if run.out else []


def percent_text(values):
    """The level as endpointctl writes it: the average, two decimals at most."""
    return round(sum(values) / len(values) * 100 / NORM, 2)


def server_sessions(pulse):
    """What pactl says, as the records endpointctl should write."""
    names = {kind: {d["index"]: d["name"] for d in json.loads(pulse.pactl("-f", "json", "list", kind))}
             for kind in ("sinks", "sources")}
    records = []
    for kind, prefix, endpoint_kind, owner, flow in (
            ("sink-inputs", "sink-input", "sinks", "sink", "Render"),
            ("source-outputs", "source-output", "sources", "source", "Capture")):
        for stream in json.loads(pulse.pactl("-f", "json", "list", kind)):
            properties = stream["properties"]
            records.append({
                "ID": f"{prefix}:{stream['index']}",
                "ProcessId": int(properties.get("application.process.id", 0)),
                "Process": properties.get("application.process.binary", ""),
                "Name": properties.get("application.name") or properties.get("media.name", ""),
                "EndpointID": names[endpoint_kind][stream[owner]],
                "Flow": flow,
                "State": "Inactive" if stream["corked"] else "Active",
                "Volume": percent_text([channel["value"] for channel in stream["volume"].values()]),
                "Muted": stream["mute"],
            })
    return records


def endpoint_order(pulse):
    return [d["name"] for kind in ("sinks", "sources") for d in json.loads(pulse.pactl("-f", "json", "list", kind))]


def test_the_listing_matches_the_server_field_by_field(endpointctl, streams, server_kind):
    streams.play("headset", "Music Player")
    streams.play("speakers", "Browser")
    streams.record("usb_mic", "Voice Recorder")
    streams.record("speakers.monitor", "Screen Recorder")
    if server_kind == "pipewire":
        streams.play_pipewire("speakers", "pw stream")
    listed = sessions(endpointctl, streams.pulse)
    expected = server_sessions(streams.pulse)
    assert len(listed) == len(expected) >= 4
    by_id = {r["ID"]: r for r in expected}
    assert [{k: r[k] for k in FIELDS} for r in listed] == [by_id[r["ID"]] for r in listed]
    # In the order of the endpoints, and numbered in it.
    order = endpoint_order(streams.pulse)
    assert [order.index(r["EndpointID"]) for r in listed] == sorted(order.index(r["EndpointID"]) for r in listed)
    assert [r["Index"] for r in listed] == [str(i) for i in range(len(listed))]
    assert {r["Process"] for r in listed} >= {"pacat"}
    assert sessions(endpointctl, streams.pulse, "--flow", "Capture", "--endpoint", "usb_mic")[0]["Name"].startswith(
        "Voice Recorder ")


def stream_volume(pulse, session_id):
    kind, index = session_id.rsplit(":", 1)
    stream = next(s for s in json.loads(pulse.pactl("-f", "json", "list", kind + "s")) if s["index"] == int(index))
    return [channel["value"] for channel in stream["volume"].values()], stream["mute"]


@pytest.mark.parametrize("action, level, mute", [
    pytest.param(["--set", "40"], 40, False, id="set"),
    pytest.param(["--change", "-25"], 75, False, id="change"),
    pytest.param(["--change", "+25"], 100, False, id="change-kept-within-100"),
    pytest.param(["--mute", "on"], 100, True, id="mute"),
    pytest.param(["--toggle-mute"], 100, True, id="toggle"),
])
@pytest.mark.parametrize("flow", ["Render", "Capture"])
def test_actions_reach_the_server(endpointctl, streams, action, level, mute, flow):
    if flow == "Render":
        streams.play("speakers", "Target")
    else:
        streams.record("usb_mic", "Target")
    streams.play("headset", "Bystander")
    after = sessions(endpointctl, streams.pulse, "--name", "target", *action)
    assert [(r["Volume"], r["Muted"], r["Flow"]) for r in after] == [(level, mute, flow)]
    values, muted = stream_volume(streams.pulse, after[0]["ID"])
    assert (percent_text(values), muted) == (level, mute)
    # The other stream is untouched.
    bystander = sessions(endpointctl, streams.pulse, "--name", "bystander")[0]
    assert stream_volume(streams.pulse, bystander["ID"]) == ([NORM, NORM], False)
    if action == ["--toggle-mute"]:
        again = sessions(endpointctl, streams.pulse, "--name", "target", "--toggle-mute")
        assert again[0]["Muted"] is False and stream_volume(streams.pulse, after[0]["ID"])[1] is False


def test_move_to_another_sink_and_back(endpointctl, streams):
    streams.play("speakers", "Music Player")
    moved = sessions(endpointctl, streams.pulse, "--process", "PACAT.exe", "--move-to", "headset")
    assert [r["EndpointID"] for r in moved] == ["headset"]
    sink_inputs = streams.pulse_list("sink-inputs")
    sinks = {d["index"]: d["name"] for d in streams.pulse_list("sinks")}
    assert [sinks[s["sink"]] for s in sink_inputs] == ["headset"]
    back = sessions(endpointctl, streams.pulse, "--id", moved[0]["ID"], "--move-to", "speakers")
    assert [r["EndpointID"] for r in back] == ["speakers"]
    assert [sinks[s["sink"]] for s in streams.pulse_list("sink-inputs")] == ["speakers"]


def test_moving_a_recording_to_a_sink_is_refused(endpointctl, streams):
    streams.record("usb_mic", "Recorder")
    run = endpointctl(streams.pulse, "sessions", "--process", "pacat", "--move-to", "speakers")
    assert (run.status, run.stdout) == (41, b"")
    assert run.err.startswith("ERROR: Session 'source-output:")
    assert run.err.endswith("' is a Capture session; device 'speakers' is a Render device.\n")


def received_bytes(tmp_path, pulse, *args):
    """What a run of endpointctl reads from its descriptors, the server's
    answers nearly all of it, counted with strace."""
    trace = tmp_path / "reads.trace"
    # Without shared memory every answer comes up the socket, where strace
    # sees it. A sanitized build's leak check cannot run under a tracer.
    env = {**client_environment(tmp_path, pulse.env), "ASAN_OPTIONS": "detect_leaks=0"}
    config = tmp_path / "client.conf"
    config.write_text(pathlib.Path(env["PULSE_CLIENTCONFIG"]).read_text() + "enable-shm = no\n")
    env["PULSE_CLIENTCONFIG"] = str(config)
    run = finish(subprocess.Popen(
        ["strace", "-f", "-qq", "-e", "trace=read,readv,recvmsg,recvfrom", "-o", str(trace), endpointctl_binary(),
         *args],
        stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env))
    assert (run.status, run.err) == (0, "")
    return sum(int(size) for size in re.findall(r"\) += (\d+)", trace.read_text()))


def test_a_change_to_one_session_reads_only_the_endpoints_that_hold_sessions(own_pulse, tmp_path):
    """Setting one stream's level lists the endpoints twice, as the
    enumerations before and after the change do; its reads of the sessions
    ask only for the endpoint that holds the stream, however many there are.
    On a server of its own: a PipeWire that has just dropped many sinks
    refuses to set defaults for a while."""
    own_pulse.add_sink("headset", "Headset")
    for number in range(40):
        own_pulse.add_sink(f"idle{number}", f"Idle sink number {number}")
    started = Streams(own_pulse, tmp_path)
    try:
        started.play("headset", "Music Player")
        listing = received_bytes(tmp_path, own_pulse, "get", "--format", "JSON")
        change = received_bytes(tmp_path, own_pulse, "sessions", "--process", "pacat", "--set", "40")
    finally:
        started.close()
    # About two listings and the stream's own; when each of its four reads of
    # the sessions listed every endpoint too, it came to 3.5 listings or more.
    assert change < 2.5 * listing, (change, listing)


@pytest.fixture
def two_from_one_process(streams):
    """Two streams of one process and one of another."""
    streams.start(os.environ["TWO_STREAMS_BIN"], unique("Two Streams"), "Tab One", "Tab Two", streams=2)
    streams.play("headset", "Other Player")
    return streams


@pytest.mark.parametrize("selector, names", [
    pytest.param(["--process", "two_streams"], ["Two Streams", "Two Streams"], id="process"),
    pytest.param(["--process", "TWO_STREAMS.EXE"], ["Two Streams", "Two Streams"], id="process-other-case-with-exe"),
    pytest.param(["--name", "O STR"], ["Two Streams", "Two Streams"], id="name-of-the-application"),
    pytest.param(["--process", "pacat"], ["Other Player"], id="other-process"),
    pytest.param(["--name", "player"], ["Other Player"], id="other-name"),
])
def test_selectors_on_two_streams_of_one_process(endpointctl, two_from_one_process, selector, names):
    """Both streams of one process are chosen together; the name is the
    application's, so it tells the process, not the stream."""
    streams = two_from_one_process
    chosen = sessions(endpointctl, streams.pulse, *selector, "--set", "30")
    assert sorted(r["Name"].rsplit(" ", 1)[0] for r in chosen) == names
    chosen_ids = {r["ID"] for r in chosen}
    assert len(chosen_ids) == len(names)
    for record in sessions(endpointctl, streams.pulse):
        expected = 30 if record["ID"] in chosen_ids else 100
        assert (record["Volume"], percent_text(stream_volume(streams.pulse, record["ID"])[0])) == \
            (expected, expected)
    by_pid = sessions(endpointctl, streams.pulse, "--pid", str(chosen[0]["ProcessId"]))
    assert {r["ID"] for r in by_pid} == chosen_ids


def test_no_match_is_its_own_status(endpointctl, streams):
    streams.play("speakers", "Music Player")
    run = endpointctl(streams.pulse, "sessions", "--process", "nothing", "--set", "10")
    assert (run.status, run.stdout, run.err) == (40, b"", "ERROR: No session matches the selection.\n")


def test_streams_that_end_while_the_command_runs(endpointctl, streams):
    """Streams come and go as fast as they can while sessions lists and sets
    them: every run ends in success or finds nothing, and every record it
    writes is of a pacat stream as the server had it."""
    env = streams.env
    churn = subprocess.Popen(
        ["sh", "-c", "while :; do timeout 0.5 pacat --playback --device=speakers --client-name=Churn /dev/zero;"
                     " done"], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
        start_new_session=True)
    try:
        statuses = set()
        for _ in range(12):
            for args in ([], ["--process", "pacat", "--set", "50"], ["--name", "churn", "--move-to", "headset"]):
                run = endpointctl(streams.pulse, "sessions", *args, "--format", "CSV")
                statuses.add(run.status)
                assert run.status in (0, 40), run.err
                assert run.err in ("", "ERROR: No session matches the selection.\n")
                for row in csv.DictReader(io.StringIO(run.out)):
                    assert (row["Process"], row["Name"], row["Flow"]) == ("pacat", "Churn", "Render")
                    assert row["ID"].startswith("sink-input:") and row["EndpointID"] in ("speakers", "headset")
        assert 0 in statuses
    finally:
        # The loop's last pacat too, and no Churn stream left on the server
        # when the next test starts: a server still tearing streams down
        # answered the next test's requests late.
        os.killpg(churn.pid, signal.SIGKILL)
        churn.wait()
        streams.wait_for(lambda: not any(s["properties"].get("application.name") == "Churn"
                                         for s in streams.pulse_list("sink-inputs")), "the churn streams to end")


@pytest.mark.parametrize("client", ["pacat", "pw-cat"])
def test_watch_sessions_tells_a_stream_that_starts_changes_and_ends(endpointctl, streams, watch, server_kind,
                                                                    client):
    if client == "pw-cat" and server_kind != "pipewire":
        pytest.skip("pw-cat needs a PipeWire server")
    # Streams of earlier tests on the same server may still be ending: their
    # lines are not this stream's.
    earlier = {session["ID"] for session in sessions(endpointctl, streams.pulse)}
    running = watch(streams.pulse, "--sessions", "--events", "SessionAdded,SessionVolumeChanged,SessionRemoved")
    player = streams.play("speakers", "Watched") if client == "pacat" else streams.play_pipewire("speakers", "Watched")
    # PipeWire may show a new stream at level 0 before it sets its level,
    # which is told as a change of its own; and a stream may start corked, a
    # state that changes without a line. So the level and the state are
    # compared with the listing only after the server has settled them.
    def unsettled(line):
        return {k: v for k, v in line.items() if k not in ("State", "Volume")}

    def own_line():
        line = running.line()
        while line["ID"] in earlier:
            line = running.line()
        return line

    added = own_line()
    listed = sessions(endpointctl, streams.pulse, "--id", added["ID"])
    assert unsettled(added) == {"Event": "SessionAdded", **unsettled({k: listed[0][k] for k in FIELDS})}
    assert added["EndpointID"] == "speakers"
    settled = {**added, "Volume": listed[0]["Volume"], "State": listed[0]["State"]}

    def next_change():
        """The next line, past those of the server settling the new stream's level."""
        line = own_line()
        while unsettled(line) == unsettled({**settled, "Event": "SessionVolumeChanged"}) and line["Volume"] != 25:
            line = own_line()
        return line

    sessions(endpointctl, streams.pulse, "--id", added["ID"], "--set", "25")
    assert next_change() == {**settled, "Event": "SessionVolumeChanged", "Volume": 25}
    sessions(endpointctl, streams.pulse, "--id", added["ID"], "--mute", "true")
    assert own_line() == {**settled, "Event": "SessionVolumeChanged", "Volume": 25, "Muted": True}
    streams.stop(player)
    removed = own_line()
    assert removed == {**settled, "Event": "SessionRemoved", "Volume": 25, "Muted": True}
