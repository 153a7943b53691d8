"""Runs endpointctl-sim on small machine files and collects what it did."""
import json
import os
import pathlib
import shutil
import subprocess
import sys
from dataclasses import dataclass
from typing import Optional

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from process_result import ProcessResult  # noqa: E402

MACHINES = pathlib.Path(__file__).parent / "machines"
TRACE_FILE = "AudioEndPointTrace.err"


@dataclass
class Run(ProcessResult):
    trace: Optional[str]  # content of the trace file, None when not written
    machine: pathlib.Path  # the machine file the run used (policy calls rewrite it)


def sim_binary() -> str:
    path = os.environ.get("ENDPOINTCTL_SIM_BIN")
    if not path:
        pytest.fail("ENDPOINTCTL_SIM_BIN is not set; run the suite through ctest")
    return path


@pytest.fixture
def sim(tmp_path):
    """sim(machine, *args): machine is a dict (written as JSON), the name of a
    file in machines/ (copied, so policy calls never change the repo), or a
    path used as it is. trace_before, when given, is what the trace file
    holds when the run starts; otherwise the run starts without one."""
    temp = tmp_path / "temp"
    temp.mkdir()

    def run(machine, *args, env=None, timeout=30, argv0=None, trace_before=None):
        if isinstance(machine, dict):
            path = tmp_path / "machine.json"
            path.write_text(json.dumps(machine, ensure_ascii=False), encoding="utf-8")
        elif isinstance(machine, pathlib.Path):
            path = machine
        else:
            path = tmp_path / machine
            if not path.exists():
                shutil.copy(MACHINES / machine, path)
        trace_path = temp / TRACE_FILE
        if trace_path.exists() or trace_path.is_symlink():
            trace_path.unlink()
        if trace_before is not None:
            trace_path.write_text(trace_before)
        environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "TMPDIR": str(temp),
                       "ENDPOINTCTL_SIM": str(path)}
        for name, value in (env or {}).items():
            if value is None:
                environment.pop(name, None)
            else:
                environment[name] = value
        done = subprocess.run([argv0 or sim_binary(), *args], executable=sim_binary(), capture_output=True,
                              env=environment, timeout=timeout, stdin=subprocess.DEVNULL)
        trace = trace_path.read_text() if trace_path.exists() else None
        return Run(done.stdout, done.stderr, done.returncode, trace, path)

    return run
