"""Each run talks to the server over one connection, whatever it does and
however many devices there are: counted with strace, so that a second
connection cannot creep back."""
import re
import subprocess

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
