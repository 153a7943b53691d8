"""The trace file: where it goes, that it holds only the last checkpoint,
and that it is never written through a link or readable by others."""
import os
import stat
import subprocess

from conftest import TRACE_FILE, sim_binary

BASIC = "basic.json"


def test_trace_replaces_longer_content_and_has_no_line_end(sim, tmp_path):
    temp = tmp_path / "temp"
    run = sim(BASIC, "get", "--index", "0")  # creates temp/
    (temp / TRACE_FILE).write_text("123456789\n")
    run = sim(BASIC, "get", "--index", "0", env={"TMPDIR": str(temp)})
    assert run.trace == "50"


def test_trace_file_is_private(sim, tmp_path):
    sim(BASIC, "get", "--index", "0")
    mode = stat.S_IMODE(os.stat(tmp_path / "temp" / TRACE_FILE).st_mode)
    assert mode == 0o600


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


def test_tmpdir_that_is_no_directory_falls_back_to_tmp(sim, tmp_path):
    not_a_directory = tmp_path / "file"
    not_a_directory.write_text("")
    run = sim(BASIC, "get", "--index", "0", env={"TMPDIR": str(not_a_directory)})
    assert run.status == 0
    assert not_a_directory.read_text() == ""
