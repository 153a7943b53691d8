"""A server that is gone, silent or dies mid-run: one clear line, status 1,
no hang and no crash."""
import os
import signal
import time

import pytest

from conftest import client_environment, finish, start_endpointctl

COMMANDS = {
    "get": ["get"],
    "get-default": ["get", "--default", "--flow", "Render"],
    "setdefault": ["setdefault", "--id", "speakers"],
    "setvisibility": ["setvisibility", "--id", "speakers", "--visible", "false"],
}
ENUMERATOR_FAILED = "ERROR: Create instance of MMDeviceEnumerator failed (0x80004005)"


@pytest.mark.parametrize("command", COMMANDS.values(), ids=COMMANDS.keys())
def test_stopped_server(own_pulse, tmp_path, command):
    own_pulse.add_sink("speakers", "Speakers")
    env = client_environment(tmp_path, own_pulse.env)
    own_pulse.stop()
    run = finish(start_endpointctl(env, *command))
    assert run.status == 1
    assert run.out == ""
    assert run.err.splitlines() == ["endpointctl: cannot reach the audio server: Connection refused",
                                    ENUMERATOR_FAILED]


def test_silent_server_is_given_up_on(own_pulse, tmp_path):
    env = client_environment(tmp_path, own_pulse.env)
    pid = own_pulse.protocol_server_pid
    os.kill(pid, signal.SIGSTOP)
    try:
        run = finish(start_endpointctl(env, "get"))
    finally:
        os.kill(pid, signal.SIGCONT)
    assert run.status == 1
    assert run.err.splitlines() == ["endpointctl: the audio server did not answer within 5000 ms",
                                    ENUMERATOR_FAILED]


def has_socket(pid):
    try:
        return any(os.readlink(f"/proc/{pid}/fd/{fd}").startswith("socket:")
                   for fd in os.listdir(f"/proc/{pid}/fd"))
    except OSError:
        return False


def test_server_dying_while_asked(own_pulse, tmp_path):
    own_pulse.add_sink("speakers", "Speakers")
    env = client_environment(tmp_path, own_pulse.env)
    pid = own_pulse.protocol_server_pid
    # Paused, the server leaves the client waiting on its connection;
    # killing it then breaks that connection under the client.
    os.kill(pid, signal.SIGSTOP)
    process = start_endpointctl(env, "get")
    try:
        deadline = time.monotonic() + 4
        while not has_socket(process.pid) and time.monotonic() < deadline:
            time.sleep(0.01)
    finally:
        os.kill(pid, signal.SIGKILL)
    run = finish(process)
    assert run.status == 1
    assert run.out == ""
    lines = run.err.splitlines()
    assert len(lines) == 2 and lines[1] == ENUMERATOR_FAILED, run.err
    assert lines[0].startswith(("endpointctl: cannot reach the audio server: ",
                                "endpointctl: lost the connection to the audio server: ")), run.err
