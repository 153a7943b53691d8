"""Runs orvane against private servers of the PulseAudio protocol: every
test runs once on PulseAudio and once on PipeWire."""
import os
import pathlib
import subprocess
import sys
import time

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from process_result import ProcessResult  # noqa: E402
from pulse_server import SERVER_KINDS, PulseServer  # noqa: E402

# Far above the 5 s that orvane gives a silent server; only there to turn
# a hang into a failure.
RUN_TIMEOUT_SECONDS = 20


def orvane_binary():
    path = os.environ.get("ORVANE_BIN")
    if not path:
        pytest.fail("ORVANE_BIN is not set; run the suite through ctest")
    return path


@pytest.fixture(scope="session", params=SERVER_KINDS)
def server_kind(request):
    return request.param


@pytest.fixture(scope="session")
def shared_server(server_kind):
    with PulseServer(server_kind) as server:
        yield server


@pytest.fixture
def pulse(shared_server):
    """The session's server, without devices at the start of each test."""
    shared_server.unload_all_devices()
    yield shared_server
    shared_server.unload_all_devices()


@pytest.fixture
def own_pulse(server_kind):
    """A server of the test's own, for tests that stop or break it."""
    with PulseServer(server_kind) as server:
        yield server


class OrvaneRun(ProcessResult):
    seconds: float = 0.0


@pytest.fixture
def orvane(tmp_path):
    """orvane(server_env, *args, preexec_fn=None) -> the run, against the
    server that `server_env` names. orvane never prints anything, whatever
    happens; every run checks that."""
    home = tmp_path / "home"
    home.mkdir()

    def run(server_env, *args, preexec_fn=None):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": str(home), **server_env}
        started = time.monotonic()
        result = subprocess.run([orvane_binary(), *[str(arg) for arg in args]], env=env,
                                stdin=subprocess.DEVNULL, capture_output=True,
                                timeout=RUN_TIMEOUT_SECONDS, preexec_fn=preexec_fn)
        run = OrvaneRun(result.stdout, result.stderr, result.returncode)
        run.seconds = time.monotonic() - started
        assert (run.stdout, run.stderr) == (b"", b""), run
        return run

    return run
