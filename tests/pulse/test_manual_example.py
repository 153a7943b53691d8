"""The manual page's notification example, run as the page shows it against a
real server, with a notify-send of our own on PATH that counts its calls: one
call for each switch of the default output."""
import os
import pathlib
import signal
import subprocess
import textwrap
import time

import pytest

from conftest import client_environment, endpointctl_binary, nudge_after_switch

PAGE = pathlib.Path(__file__).resolve().parents[2] / "scripts/packaging/man/endpointctl.1.in"
WAIT_SECONDS = 10


def example(heading):
    """The shell text of the example below `heading`, as `man` shows it."""
    shown = subprocess.run(["man", "-l", str(PAGE)], capture_output=True, text=True, timeout=60, check=True,
                           env={**os.environ, "MANWIDTH": "200", "MANPAGER": "cat", "PAGER": "cat",
                                "LANG": "C.UTF-8"}).stdout
    after = shown[shown.index(heading):].split("\n\n")[1]
    return textwrap.dedent(after) + "\n"


def wait_for(condition, what, pytest_fail=True):
    """True once `condition` holds; at the time limit, fails the test or
    gives False."""
    deadline = time.monotonic() + (WAIT_SECONDS if pytest_fail else 2)
    while not condition():
        if time.monotonic() > deadline:
            if pytest_fail:
                pytest.fail(f"no {what} within {WAIT_SECONDS} s")
            return False
        time.sleep(0.02)
    return True


def test_notification_example_fires_once_per_switch(pulse, tmp_path):
    script = example("Notify each time the default output changes")
    assert script.startswith("endpointctl watch") and "notify-send" in script, script
    pulse.add_sink("one", "One")
    pulse.add_sink("two", "Two")
    pulse.set_default_sink("one")

    bin_dir = tmp_path / "bin"
    bin_dir.mkdir()
    calls = tmp_path / "calls"
    watched = tmp_path / "watched"
    calls.touch()
    watched.touch()
    # endpointctl as the page calls it, with its lines also kept, so that the
    # test knows when the watch is in place.
    (bin_dir / "endpointctl").write_text(
        f'#!/bin/sh\n"{endpointctl_binary()}" "$@" | tee -a "{watched}"\n')
    (bin_dir / "notify-send").write_text(f'#!/bin/sh\nprintf "%s|%s\\n" "$1" "$2" >> "{calls}"\n')
    for stub in bin_dir.iterdir():
        stub.chmod(0o755)
    env = client_environment(tmp_path, pulse.env)
    env["PATH"] = f"{bin_dir}:{env['PATH']}"

    shell = subprocess.Popen(["bash", "-c", script], env=env, stdin=subprocess.DEVNULL,
                             stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, start_new_session=True)
    try:
        wait_for(lambda: '"Ready"' in watched.read_text(), "Ready line")
        for switches, sink in enumerate(["two", "one", "two"], start=1):
            pulse.set_default_sink(sink)
            notified = lambda: len(calls.read_text().splitlines()) >= switches  # noqa: E731
            if not wait_for(notified, f"notification {switches}", pytest_fail=False):
                nudge_after_switch(pulse, "two" if sink == "one" else "one")
                wait_for(notified, f"notification {switches}")
            # The other roles' lines of the same switch come right after.
            wait_for(lambda: watched.read_text().count('"DefaultChanged"') >= 3 * switches, "three role lines")
        time.sleep(0.2)
        lines = calls.read_text().splitlines()
        assert len(lines) == 3, lines
        assert all(line.startswith("Default output|") and '"Role" : "Multimedia"' in line for line in lines), lines
    finally:
        os.killpg(shell.pid, signal.SIGTERM)
        shell.communicate(timeout=WAIT_SECONDS)
