"""Output that does not arrive is a failure: a full disk, a closed standard
output and a reader that stops reading each end the run with status 74 and
one line on standard error, and the trace file keeps only its number. A
reader that is merely slow gets every byte."""
import json
import os
import re
import shutil
import signal
import subprocess
import time

import pytest

from conftest import sim_binary

OUTPUT_FAILED = 74
MESSAGE = re.compile(r"ERROR: Standard output could not be written in full: .+\n\Z")
# Far more than a pipe holds, so that a listing cannot hide in its buffer.
IDS = [f"{{0.0.0.00000000}}.{{{i:08x}-0000-0000-0000-000000000000}}" for i in range(2000)]
BIG_MACHINE = {
    "endpoints": [{"id": id_, "flow": "Render", "state": 1,
                   "properties": {"FriendlyName": f"Speakers number {i} with a long name to fill the pipe"}}
                  for i, id_ in enumerate(IDS)] + [{"id": "mic", "flow": "Capture", "state": 1}],
    "defaults": {"Render": dict.fromkeys(["Console", "Multimedia", "Communications"], IDS[0]),
                 "Capture": dict.fromkeys(["Console", "Multimedia", "Communications"], "mic")}}

COMMANDS = {
    "get": ["get", "--format", "CSV"],
    "volume-set": ["volume", "--index", "0", "--set", "20"],
    "watch-count-1": ["watch", "--count", "1"],
}


@pytest.fixture
def run_with_stdout(tmp_path):
    """run(command, stdout=..., **popen): command is a name in COMMANDS or the
    arguments themselves; starts endpointctl-sim on a copy of
    the big machine; returns the Popen and a reader of the trace file."""
    machine = tmp_path / "machine.json"
    machine.write_text(json.dumps(BIG_MACHINE))
    temp = tmp_path / "temp"
    temp.mkdir()
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TMPDIR": str(temp), "ENDPOINTCTL_SIM": str(machine)}

    def start(command, **popen):
        arguments = COMMANDS[command] if isinstance(command, str) else command
        process = subprocess.Popen([sim_binary(), *arguments], stdin=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, env=env, **popen)
        return process, lambda: (temp / "AudioEndPointTrace.err").read_text()

    return start


def change_level_soon(process, machine_dir):
    """watch --count 1 prints its event only after a change."""
    time.sleep(0.3)
    subprocess.run([sim_binary(), "volume", "--index", "1", "--set", "7"], capture_output=True, timeout=10,
                   env={"TMPDIR": str(machine_dir), "ENDPOINTCTL_SIM": str(machine_dir / "machine.json")})


def finish(process, timeout=10):
    _, stderr = process.communicate(timeout=timeout)
    return process.returncode, stderr.decode()


@pytest.mark.parametrize("command", COMMANDS, ids=list(COMMANDS))
@pytest.mark.parametrize("sink", ["dev-full", "closed"])
def test_output_that_cannot_be_written(run_with_stdout, tmp_path, command, sink):
    if sink == "dev-full":
        with open("/dev/full", "wb") as full:
            process, trace = run_with_stdout(command, stdout=full)
    else:
        # The child's descriptor 1 is closed before it starts.
        process, trace = run_with_stdout(command, stdout=subprocess.DEVNULL,
                                         preexec_fn=lambda: os.close(1))
    if command == "watch-count-1":
        change_level_soon(process, tmp_path)
    status, stderr = finish(process)
    assert status == OUTPUT_FAILED
    assert MESSAGE.fullmatch(stderr), stderr
    assert re.fullmatch(r"\d+", trace())


def fill(write_end):
    """Fills a pipe until it takes no more."""
    os.set_blocking(write_end, False)
    try:
        while True:
            os.write(write_end, b"x" * 65536)
    except BlockingIOError:
        pass
    os.set_blocking(write_end, True)


@pytest.mark.parametrize("stop", [signal.SIGTERM, signal.SIGINT], ids=["SIGTERM", "SIGINT"])
@pytest.mark.parametrize("command", COMMANDS, ids=list(COMMANDS))
def test_a_full_fifo_and_a_stop_request_end_the_run_at_once(run_with_stdout, tmp_path, command, stop):
    fifo = tmp_path / "fifo"
    os.mkfifo(fifo)
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)  # held open, never read
    try:
        writer = os.open(fifo, os.O_WRONLY)
        fill(writer)
        process, trace = run_with_stdout(command, stdout=writer)
        os.close(writer)
        if command == "watch-count-1":
            change_level_soon(process, tmp_path)
        time.sleep(0.5)
        assert process.poll() is None, "did not wait for the reader"
        process.send_signal(stop)
        # Not a measure of speed (the run ends within a second); without the
        # fix it never ends, which is what this tells apart, on a busy machine
        # and under a sanitizer too.
        status, stderr = finish(process, timeout=10)
    finally:
        os.close(reader)
    # The request ends the wait; the run says what it left unwritten.
    assert status == OUTPUT_FAILED
    assert stderr == "ERROR: Standard output could not be written in full: stopped while the reader took no more\n"
    assert re.fullmatch(r"\d+", trace())


def test_a_full_fifo_does_not_outlast_the_watch_timeout(run_with_stdout, tmp_path):
    fifo = tmp_path / "fifo"
    os.mkfifo(fifo)
    reader = os.open(fifo, os.O_RDONLY | os.O_NONBLOCK)
    try:
        writer = os.open(fifo, os.O_WRONLY)
        fill(writer)
        process, trace = run_with_stdout(["watch", "--timeout", "0.5"], stdout=writer)
        os.close(writer)
        status, stderr = finish(process, timeout=10)  # never, without the fix
    finally:
        os.close(reader)
    assert status == OUTPUT_FAILED
    assert MESSAGE.fullmatch(stderr), stderr
    assert re.fullmatch(r"\d+", trace())


@pytest.mark.parametrize("blocking", [False, True], ids=["non-blocking-pipe", "blocking-pipe"])
def test_a_slow_reader_gets_every_byte(run_with_stdout, tmp_path, blocking):
    with open(tmp_path / "whole.csv", "wb") as whole:
        process, _ = run_with_stdout("get", stdout=whole)
        assert finish(process)[0] == 0
    expected = (tmp_path / "whole.csv").read_bytes()
    assert len(expected) > 4 * 65536
    read_end, write_end = os.pipe()
    os.set_blocking(write_end, blocking)
    process, _ = run_with_stdout("get", stdout=write_end)
    os.close(write_end)
    received = bytearray()
    while chunk := os.read(read_end, 8192):
        received += chunk
        time.sleep(0.002)
    os.close(read_end)
    status, stderr = finish(process)
    assert (status, stderr, bytes(received)) == (0, "", expected)


@pytest.mark.skipif(shutil.which("strace") is None, reason="needs strace")
def test_the_null_device_takes_the_listing_without_waits(tmp_path):
    """A wait before each small piece is for readers that can stall; the null
    device never does, so a listing goes to it in the buffer's large writes."""
    machine = tmp_path / "machine.json"
    machine.write_text(json.dumps(BIG_MACHINE))
    log = tmp_path / "calls"
    # A sanitized build's leak check cannot run under a tracer.
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TMPDIR": str(tmp_path), "ENDPOINTCTL_SIM": str(machine),
           "ASAN_OPTIONS": "detect_leaks=0"}
    with open(os.devnull, "wb") as null:
        done = subprocess.run(["strace", "-f", "-e", "trace=poll,write", "-o", str(log), sim_binary(),
                               "get", "--format", "CSV"], stdout=null, stderr=subprocess.PIPE, env=env, timeout=60)
    assert done.returncode == 0, done.stderr
    # The call and its first argument: "poll([{fd=1" or "write(1".
    calls = [re.sub(r"^\d+\s+", "", line).split(",")[0] for line in log.read_text().splitlines()]
    # More than 256 KiB of CSV: 4 KiB pieces would take over 64 writes.
    polls = [call for call in calls if call.startswith("poll(")]
    writes = [call for call in calls if call == "write(1"]
    assert (polls, len(writes) <= 8) == ([], True), calls
