"""A running `endpointctl watch`, read line by line as it prints."""
import json
import os
import select
import signal
import subprocess
import time

# Far above any wait for a line in the tests; only there to turn a hang
# into a failure.
LINE_TIMEOUT_SECONDS = 20


class WatchProcess:
    """Starts the program with `args`; ready() waits for the Ready line."""

    def __init__(self, program, args, env):
        self.process = subprocess.Popen([program, *args], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, env=env)
        self._pending = b""

    def __enter__(self):
        return self

    def __exit__(self, *exc_info):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate()

    def line(self, timeout=LINE_TIMEOUT_SECONDS):
        """The next line of standard output as a parsed object, or None at its end."""
        deadline = time.monotonic() + timeout
        fd = self.process.stdout.fileno()
        while b"\n" not in self._pending:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"no line from watch within {timeout} s")
            ready, _, _ = select.select([fd], [], [], left)
            if not ready:
                continue
            chunk = os.read(fd, 65536)
            if not chunk:
                return None
            self._pending += chunk
        line, self._pending = self._pending.split(b"\n", 1)
        return json.loads(line.decode("utf-8"))

    def ready(self):
        assert self.line() == {"Event": "Ready"}
        return self

    def signal(self, number=signal.SIGINT):
        self.process.send_signal(number)

    def finish(self, timeout=LINE_TIMEOUT_SECONDS):
        """(status, the lines left on standard output, standard error)."""
        stdout, stderr = self.process.communicate(timeout=timeout)
        rest = (self._pending + stdout).decode("utf-8").splitlines()
        return self.process.returncode, [json.loads(line) for line in rest], stderr.decode("utf-8")
