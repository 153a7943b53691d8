"""The trace file: where it goes, that it holds only the last checkpoint
whatever way the run ends, and that it is never written through a link or
readable by others."""
import collections
import json
import os
import pathlib
import re
import signal
import stat
import subprocess

import pytest

from conftest import MACHINES, TRACE_FILE, sim_binary
from ids import SPEAKERS

BASIC = "basic.json"


@pytest.mark.parametrize("before", ["123456789\n", "7", ""], ids=["longer", "shorter", "empty"])
def test_trace_replaces_what_the_file_held_and_has_no_line_end(sim, before):
    run = sim(BASIC, "get", "--index", "0", trace_before=before)
    assert (run.status, run.trace) == (0, "50")


def test_run_writes_nothing_but_the_trace_file(sim, tmp_path):
    sim(BASIC, "get", "--format", "JSON")
    assert os.listdir(tmp_path / "temp") == [TRACE_FILE]


def test_trace_file_is_private(sim, tmp_path):
    sim(BASIC, "get", "--index", "0")
    mode = stat.S_IMODE(os.stat(tmp_path / "temp" / TRACE_FILE).st_mode)
    assert mode == 0o600


def killed_at(call, **filters):
    return {"call": call, "kill": True, **filters}


# Each run is killed inside a call made after the named checkpoint, with the
# file's length changed (longer or shorter) on the way there.
@pytest.mark.parametrize("args, fault, trace", [
    pytest.param(["get", "--format", "JSON"], killed_at("IMMDevice::GetState", index=1), "35",
                 id="get-enumerating"),
    pytest.param(["get", "--default", "--flow", "Render"],
                 killed_at("IMMDeviceEnumerator::GetDefaultAudioEndpoint", role="Multimedia"), "35",
                 id="get-defaults"),
    pytest.param(["setdefault", "--id", SPEAKERS, "--role", "Console"],
                 killed_at("IPolicyConfigVista::SetDefaultEndpoint"), "81", id="setdefault"),
    pytest.param(["setvisibility", "--id", SPEAKERS, "--visible", "false"],
                 killed_at("IPolicyConfig::SetEndpointVisibility"), "92", id="setvisibility"),
])
def test_kill_keeps_the_last_checkpoint_reached(sim, args, fault, trace):
    machine = json.loads((MACHINES / BASIC).read_text(encoding="utf-8"))
    machine["faults"] = [fault]
    run = sim(machine, *args, trace_before="1000")
    assert (run.status, run.trace) == (-signal.SIGKILL, trace), run.err


def test_trace_is_not_written_through_a_symbolic_link(sim, tmp_path):
    victim = tmp_path / "victim"
    victim.write_text("keep me")
    temp = tmp_path / "temp"
    temp.mkdir(exist_ok=True)
    os.symlink(victim, temp / TRACE_FILE)
    environment = {"PATH": os.environ["PATH"], "TMPDIR": str(temp),
                   "ENDPOINTCTL_SIM": str(tmp_path / "machine.json")}
    (tmp_path / "machine.json").write_text('{"endpoints": []}')
    done = subprocess.run([sim_binary(), "get"], env=environment, capture_output=True, timeout=30)
    assert done.returncode == 0
    assert victim.read_text() == "keep me"


def test_trace_is_not_written_through_a_hard_link(tmp_path):
    victim = tmp_path / "victim"
    victim.write_text("keep me")
    temp = tmp_path / "temp"
    temp.mkdir()
    os.link(victim, temp / TRACE_FILE)
    (tmp_path / "machine.json").write_text('{"endpoints": []}')
    environment = {"PATH": os.environ["PATH"], "TMPDIR": str(temp),
                   "ENDPOINTCTL_SIM": str(tmp_path / "machine.json")}
    done = subprocess.run([sim_binary(), "get"], env=environment, capture_output=True, timeout=30)
    assert done.returncode == 0
    assert victim.read_text() == "keep me"


def test_tmpdir_that_is_no_directory_falls_back_to_tmp(tmp_path):
    """Every run on the machine shares /tmp, so this one gets a /tmp of its
    own: a folder of the test bound over it in a private mount namespace."""
    if subprocess.run(["unshare", "-rm", "true"], capture_output=True).returncode != 0:
        pytest.skip("no private mount namespace here (unshare -rm), so /tmp cannot be told apart")
    not_a_directory = tmp_path / "file"
    not_a_directory.write_text("")
    private_tmp = tmp_path / "tmp"
    private_tmp.mkdir()
    (tmp_path / "machine.json").write_text((MACHINES / BASIC).read_text(encoding="utf-8"), encoding="utf-8")
    # The test's own files, and the program too where the checkout is in
    # /tmp, may lie under /tmp: the machine file and the program are opened
    # before the mount covers them.
    environment = {"PATH": os.environ["PATH"], "TMPDIR": str(not_a_directory), "ENDPOINTCTL_SIM": "/dev/fd/3"}
    bind_and_run = 'exec 3<"$1" 4<"$3" && mount --bind "$2" /tmp && shift 3 && exec /proc/self/fd/4 "$@"'
    done = subprocess.run(["unshare", "-rm", "sh", "-c", bind_and_run, "sh", str(tmp_path / "machine.json"),
                           str(private_tmp), sim_binary(), "get", "--index", "0"],
                          env=environment, capture_output=True, timeout=30)
    assert done.returncode == 0, done.stderr
    assert (private_tmp / TRACE_FILE).read_text() == "50"
    assert not_a_directory.read_text() == ""


def test_each_checkpoint_is_written_from_one_place():
    """Every named checkpoint is used at exactly one place in the sources, so
    that the number in the trace file tells where the run was."""
    root = pathlib.Path(os.environ["REPO_ROOT"]) / "endpointctl"
    listed = re.findall(r"^CHECKPOINT\((\w+), \d+\)", (root / "defsound" / "checkpoint_list.def").read_text(),
                        re.MULTILINE)
    places = collections.defaultdict(list)
    for source in sorted(root.rglob("*")):
        if source.suffix not in (".cpp", ".h", ".def") or source.name.startswith("checkpoint"):
            continue
        for line_number, line in enumerate(source.read_text(encoding="utf-8").splitlines(), 1):
            for name in re.findall(r"Checkpoint::(\w+)", line):
                places[name].append(f"{source.relative_to(root)}:{line_number}")
    assert {name: where for name, where in places.items() if len(where) > 1} == {}
    assert sorted(set(listed) - set(places)) == []
    assert sorted(set(places) - set(listed)) == []
