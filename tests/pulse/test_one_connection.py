"""Each run talks to the server over one connection, whatever it does and
however many devices there are: counted with strace, so that a second
connection cannot creep back."""
import os
import pathlib
import re
import subprocess
import time

import pytest

from conftest import client_environment, endpointctl_binary, finish
from watch_process import WatchProcess

COMMANDS = {
    "get": ["get", "--format", "JSON"],
    "get-default": ["get", "--default", "--flow", "Render", "--fields", "Name", "--format", "Raw"],
    "setdefault": ["setdefault", "--id", "two", "--flow", "Render"],
    "volume-set": ["volume", "--id", "two", "--set", "40"],
    "volume-toggle-mute": ["volume", "--default", "--flow", "Render", "--toggle-mute"],
    "volume-every-endpoint": ["volume"],
}


@pytest.fixture
def devices(pulse):
    for number in range(8):
        pulse.add_sink(f"sink{number}", f"Sink {number}")
    pulse.add_sink("two", "Two")
    pulse.set_default_sink("sink0")
    return pulse


def traced(trace, *args):
    return ["strace", "-f", "-qq", "-e", "trace=connect", "-o", str(trace), endpointctl_binary(), *args]


def traced_environment(tmp_path, server):
    # A sanitized build's leak check cannot run under a tracer.
    return {**client_environment(tmp_path, server.env), "ASAN_OPTIONS": "detect_leaks=0"}


def server_connections(trace, server):
    """The connects to the server's socket in an strace log."""
    socket = server.env["PULSE_SERVER"].removeprefix("unix:")
    return len(re.findall(r'connect\(\d+, \{sa_family=AF_UNIX, sun_path="' + re.escape(socket) + '"',
                          trace.read_text()))


@pytest.mark.parametrize("args", COMMANDS.values(), ids=COMMANDS.keys())
def test_a_command_opens_one_connection(devices, tmp_path, args):
    trace = tmp_path / "connect.trace"
    process = subprocess.Popen(traced(trace, *args), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, env=traced_environment(tmp_path, devices))
    run = finish(process)
    assert (run.status, run.err) == (0, "")
    assert server_connections(trace, devices) == 1


def test_a_watch_opens_one_connection_through_loads_and_level_changes(devices, tmp_path):
    trace = tmp_path / "connect.trace"
    # Ends by itself (a traced run killed early would leave its tracee running).
    command = traced(trace, "watch", "--count", "8", "--flow", "Render", "--timeout", "20")
    seen = []
    with WatchProcess(command[0], command[1:], traced_environment(tmp_path, devices)) as running:
        running.ready()
        for number in range(2):
            handle = devices.add_sink(f"new{number}", f"New {number}")
            seen.append(running.line())
            devices.pactl("set-sink-volume", f"new{number}", "30%")
            seen.append(running.line())
            devices.pactl("set-sink-mute", "sink1", "1" if number == 0 else "0")
            seen.append(running.line())
            devices.remove_device(handle)
            seen.append(running.line())
        assert running.finish() == (0, [], "")
    assert [(line["Event"], line["ID"]) for line in seen] == [
        (event, endpoint) for number in range(2)
        for event, endpoint in [("Added", f"new{number}"), ("VolumeChanged", f"new{number}"),
                                ("VolumeChanged", "sink1"), ("Removed", f"new{number}")]]
    assert server_connections(trace, devices) == 1


def socket_writes(trace, server, start, end):
    """The writes to the server's socket in an strace -ttt log, between two
    moments of time.time()."""
    text = trace.read_text()
    socket = re.escape(server.env["PULSE_SERVER"].removeprefix("unix:"))
    descriptors = set(re.findall(r'connect\((\d+), \{sa_family=AF_UNIX, sun_path="' + socket + '"', text))
    writes = re.findall(r"^\d+ +(\d+\.\d+) (?:write|writev|sendmsg|sendto)\((\d+),", text, re.MULTILINE)
    return sum(1 for at, descriptor in writes if descriptor in descriptors and start <= float(at) < end)


def test_a_watch_of_endpoints_asks_nothing_for_streams(devices, tmp_path):
    """Streams that start and end change no endpoint: a watch without
    --sessions writes nothing to the server for them. A level change after
    them shows that it still hears the server."""
    env = traced_environment(tmp_path, devices)
    # Already playing, so that the sink's own state stays as it is.
    playing = subprocess.Popen([os.environ["TWO_STREAMS_BIN"], "Playing", "One", "Two"], stdout=subprocess.PIPE,
                               stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL, env=env)
    # Without shared memory every request goes down the socket, where strace sees it.
    config = tmp_path / "client.conf"
    config.write_text(pathlib.Path(env["PULSE_CLIENTCONFIG"]).read_text() + "enable-shm = no\n")
    watch_env = {**env, "PULSE_CLIENTCONFIG": str(config)}
    trace = tmp_path / "write.trace"
    command = ["strace", "-f", "-qq", "-ttt", "-e", "trace=connect,write,writev,sendmsg,sendto", "-o", str(trace),
               endpointctl_binary(), "watch", "--count", "1", "--flow", "Render", "--timeout", "20"]
    try:
        assert playing.stdout.readline() == b"ready\n"
        with WatchProcess(command[0], command[1:], watch_env) as running:
            running.ready()
            time.sleep(0.5)  # past any read of the start
            start = time.time()
            for name in ("First", "Second"):
                player = subprocess.Popen([os.environ["TWO_STREAMS_BIN"], name, "One", "Two"],
                                          stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                          stdin=subprocess.DEVNULL, env=env)
                assert player.stdout.readline() == b"ready\n"
                player.terminate()
                assert player.wait(timeout=10) == 0
            time.sleep(0.5)  # room for a read the streams would make
            end = time.time()
            devices.pactl("set-sink-volume", "sink1", "40%")
            assert running.finish() == (0, [{"Event": "VolumeChanged", "ID": "sink1", "Name": "Sink 1",
                                             "Flow": "Render", "Volume": 40, "Muted": False}], "")
    finally:
        playing.terminate()
        playing.wait(timeout=10)
    assert socket_writes(trace, devices, start, end) == 0
    assert socket_writes(trace, devices, end, time.time()) > 0
