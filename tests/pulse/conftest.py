"""Runs the native endpointctl against private servers of the PulseAudio
protocol: every test runs once on PulseAudio and once on PipeWire."""
import os
import pathlib
import subprocess
import sys

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from process_result import ProcessResult as Run  # noqa: E402
from pulse_server import SERVER_KINDS, PulseServer  # noqa: E402
from watch_process import WatchProcess  # noqa: E402

# Far above any sound run (the backend gives up on a silent server after
# 5 s); only there to turn a hang into a failure.
RUN_TIMEOUT_SECONDS = 20


def endpointctl_binary() -> str:
    path = os.environ.get("ENDPOINTCTL_BIN")
    if not path:
        pytest.fail("ENDPOINTCTL_BIN is not set; run the suite through ctest")
    return path


def client_environment(tmp_path, pulse_env):
    home = tmp_path / "home"
    home.mkdir(exist_ok=True)
    temp = tmp_path / "temp"
    temp.mkdir(exist_ok=True)
    # Nothing of the user's PulseAudio set-up may leak in.
    return {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(home),
            "TMPDIR": str(temp), **pulse_env}


def start_endpointctl(env, *args):
    return subprocess.Popen([endpointctl_binary(), *args], stdin=subprocess.DEVNULL,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env)


def finish(process) -> Run:
    try:
        stdout, stderr = process.communicate(timeout=RUN_TIMEOUT_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        process.communicate()
        pytest.fail(f"endpointctl did not finish within {RUN_TIMEOUT_SECONDS} s")
    return Run(stdout, stderr, process.returncode)


@pytest.fixture(scope="module", params=SERVER_KINDS)
def server_kind(request):
    return request.param


@pytest.fixture(scope="module")
def shared_server(server_kind):
    # Fresh for each test module: a WirePlumber that got stuck must not
    # spoil the modules after it.
    with PulseServer(server_kind) as server:
        yield server


@pytest.fixture
def pulse(shared_server):
    """The module's server, without devices at the start of each test."""
    shared_server.unload_all_devices()
    yield shared_server
    shared_server.unload_all_devices()


@pytest.fixture
def own_pulse(server_kind):
    """A server of the test's own, for tests that stop or break it."""
    with PulseServer(server_kind) as server:
        yield server


@pytest.fixture
def endpointctl(tmp_path):
    """endpointctl(server, *args) runs the program against `server`."""
    def run(server, *args):
        return finish(start_endpointctl(client_environment(tmp_path, server.env), *args))
    return run


@pytest.fixture
def watch(tmp_path):
    """watch(server, *args): a started watch, once it has printed Ready."""
    started = []

    def start(server, *args):
        process = WatchProcess(endpointctl_binary(), ["watch", *args], client_environment(tmp_path, server.env))
        started.append(process)
        return process.ready()

    yield start
    for process in started:
        process.__exit__()


def nudge_after_switch(server, quiet_sink):
    """PipeWire now and then sends no event at all for a new default (pactl
    subscribe sees none either); the next event of any sink shows the
    switch. A mute of `quiet_sink`, toggled twice, is that event; a test
    calls this only once it has waited for the switch in vain."""
    if server.kind != "pipewire":
        pytest.fail("the server sent no event for the new default")
    for _ in range(2):
        server.pactl("set-sink-mute", quiet_sink, "toggle")
