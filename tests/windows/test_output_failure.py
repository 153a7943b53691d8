"""Output that does not arrive under Wine: standard output on a full disk
ends each command with status 74 and one line on standard error; a watch
whose reader stopped reading still ends on its timeout, with 74."""
import os
import re
import subprocess
import tempfile
import time

import pytest

OUTPUT_FAILED = 74
MESSAGE = re.compile(r"ERROR: Standard output could not be written in full: .+\r\n\Z")


def run_into(programs, wine, stdout, *args, timeout=60):
    with tempfile.TemporaryFile() as err:
        status = subprocess.run(["wine", str(programs["endpointctl"]), *args], env=wine.env,
                                stdin=subprocess.DEVNULL, stdout=stdout, stderr=err, timeout=timeout).returncode
        err.seek(0)
        return status, err.read().decode("utf-8")


@pytest.mark.parametrize("args", [
    pytest.param(["get"], id="get"),
    # The default, not an index: an earlier test may leave index 0 not present.
    pytest.param(["volume", "--default", "--flow", "Render"], id="volume"),
    pytest.param(["watch", "--timeout", "5"], id="watch"),
])
def test_a_full_disk_is_a_failure(programs, wine, endpointctl, args):
    wine.clear_trace()
    with open("/dev/full", "wb") as full:
        status, err = run_into(programs, wine, full, *args)
    assert status == OUTPUT_FAILED
    assert MESSAGE.fullmatch(err), err
    assert re.fullmatch(r"\d+", wine.trace())


def test_a_watch_whose_reader_stopped_ends_on_its_timeout(programs, wine, endpointctl, tmp_path):
    fifo = tmp_path / "fifo"
    os.mkfifo(fifo)
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)  # held open, never read
    try:
        writer = os.open(fifo, os.O_WRONLY | os.O_NONBLOCK)
        try:
            while True:
                os.write(writer, b"x" * 65536)
        except BlockingIOError:
            pass
        os.set_blocking(writer, True)
        started = time.monotonic()
        status, err = run_into(programs, wine, writer, "watch", "--timeout", "2")
        elapsed = time.monotonic() - started
        os.close(writer)
    finally:
        os.close(reader)
    assert status == OUTPUT_FAILED
    assert MESSAGE.fullmatch(err), err
    assert elapsed < 20  # Wine's start-up included; without the fix it never ends
