"""watch and setdefault --next under Wine. Wine registers the notification
client and a volume callback on each active endpoint, but reports no change
that the sound server makes (a new default, a sink loaded or unloaded, a
level or mute set), so here the watch is seen to start, print Ready, and end
on its timeout or on Ctrl+C; and --next ends where Wine lacks the policy
classes."""
import json
import os
import signal
import subprocess
import tempfile
import time

from conftest import WINE_TIMEOUT

REGDB_E_CLASSNOTREG = -2147221164  # 0x80040154 as a signed 32-bit exit code
READY = '{"Event" : "Ready"}\r\n'


def test_watch_prints_ready_and_ends_on_its_timeout(endpointctl, wine):
    wine.clear_trace()
    started = time.monotonic()
    run = endpointctl("watch", "--timeout", "1.5", "--count", "1")
    assert (run.status, run.stderr) == (0, b"")
    assert run.stdout.decode("utf-8") == READY
    assert json.loads(READY) == {"Event": "Ready"}
    assert time.monotonic() - started >= 1.5
    assert wine.trace() == "312"


def test_watch_ends_with_0_on_ctrl_c(programs, wine, pulse):
    """Wine turns SIGINT into the console's Ctrl+C event."""
    wine.clear_trace()
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        process = subprocess.Popen(["wine", str(programs["endpointctl"]), "watch", "--timeout", "60"],
                                   env=wine.env, stdin=subprocess.DEVNULL, stdout=out, stderr=err)
        try:
            deadline = time.monotonic() + WINE_TIMEOUT
            while time.monotonic() < deadline and process.poll() is None:
                out.seek(0)
                if out.read() == READY.encode():
                    break
                time.sleep(0.1)
            # A change Wine does not report: the watch stays quiet.
            pulse.set_default_sink("hdmi")
            pulse.set_default_sink("speakers")
            pulse.pactl("set-sink-volume", "speakers", "40%")
            pulse.pactl("set-sink-mute", "speakers", "toggle")
            pulse.pactl("set-sink-mute", "speakers", "toggle")
            started = time.monotonic()
            os.kill(process.pid, signal.SIGINT)
            assert process.wait(timeout=30) == 0
            assert time.monotonic() - started < 30
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        out.seek(0)
        err.seek(0)
        assert (out.read(), err.read()) == (READY.encode(), b"")
    assert wine.trace() == "311"


def test_watch_usage_error(endpointctl):
    run = endpointctl("watch", "--count", "0")
    assert run.status == 105
    assert run.stderr.decode("utf-8").startswith("--count: Value 0 not in range 1 to 2147483647\r\n")


def test_next_needs_the_policy_class_wine_lacks(programs, wine):
    wine.clear_trace()
    assert wine.status32(programs["endpointctl"], "setdefault", "--next")[0] == REGDB_E_CLASSNOTREG
    assert wine.trace() == "201"


def test_next_among_nothing_active(endpointctl, wine):
    wine.clear_trace()
    run = endpointctl("setdefault", "--previous", "--among", "{0.0.0.00000000}.{none}")
    assert run.status == 20
    assert run.stderr.decode("utf-8") == ("WARNING: Device with ID '{0.0.0.00000000}.{none}' not found; skipped.\r\n"
                                          "ERROR: No active device to switch to.\r\n")
    assert wine.trace() == "352"


def test_watch_default_starts_with_the_default_output(endpointctl, wine):
    """Wine's default output, with its level and mute as volume reads them."""
    run = endpointctl("watch", "--default", "--flow", "Render", "--count", "1")
    assert (run.status, run.stderr) == (0, b"")
    ready, default = run.stdout.decode("utf-8").split("\r\n", 1)
    assert ready + "\r\n" == READY
    line = json.loads(default)
    volume = json.loads(endpointctl("volume", "--default", "--flow", "Render", "--format", "JSON").stdout)
    assert line == {"Event": "Default", "ID": volume["ID"], "Name": volume["Name"], "Flow": "Render",
                    "Role": "Multimedia", "Volume": volume["Volume"], "Muted": volume["Muted"]}
    assert default.endswith("}\r\n")


def test_watch_sessions_starts_and_ends_on_its_timeout(endpointctl, wine):
    """Wine's session manager lists no sessions: the watch registers on what
    it offers, starts, and ends cleanly."""
    wine.clear_trace()
    run = endpointctl("watch", "--sessions", "--timeout", "1.5", "--count", "1")
    assert (run.status, run.stderr) == (0, b"")
    assert run.stdout.decode("utf-8") == READY
    assert wine.trace() == "312"
