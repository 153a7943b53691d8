"""orvane.exe under Wine: PortAudio's WASAPI defaults, written through a wide
path, CR LF between the names, and its exit statuses."""
import os
import resource
import signal

import pytest

from conftest import windows_path

OLD_CONTENT = b"old content\r\nthat is longer than the names\r\n" * 8


@pytest.fixture(scope="session")
def expected_names(endpointctl):
    """The WASAPI defaults as Core Audio names them, read by endpointctl."""
    def name(flow):
        run = endpointctl("get", "--default", "--flow", flow, "--role", "Multimedia",
                          "--format", "Raw", "--fields", "Name")
        assert run.status == 0, run.err
        return run.stdout.rstrip(b"\r\n")
    return name("Capture"), name("Render")


@pytest.fixture
def orvane(programs, wine):
    def run(*args):
        return wine.status32(programs["orvane"], *args)[0]
    return run


def no_file_may_grow():
    # As `ulimit -f 0`; with the signal ignored, Wine's writes fail instead
    # of the signal ending the process.
    signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    resource.setrlimit(resource.RLIMIT_FSIZE, (0, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))


def test_writes_input_then_output_name(orvane, tmp_path, expected_names):
    target = tmp_path / "snapshot.txt"
    assert orvane(windows_path(target)) == 0
    capture, render = expected_names
    assert target.read_bytes() == capture + b"\r\n" + render


@pytest.mark.parametrize(
    "folder, file_name",
    [
        pytest.param("Ünï Привет", "名前.txt", id="latin-cyrillic-cjk"),
        pytest.param("emoji 🎧", "a&b ;x.txt", id="astral-and-cmd-characters"),
    ],
)
def test_path_with_characters_beyond_the_code_page(orvane, tmp_path, expected_names, folder, file_name):
    directory = tmp_path / folder
    directory.mkdir()
    assert orvane(windows_path(directory / file_name)) == 0
    assert [p.name for p in directory.iterdir()] == [file_name]
    assert (directory / file_name).read_bytes() == b"\r\n".join(expected_names)


def test_existing_file_is_replaced_entirely(orvane, tmp_path, expected_names):
    target = tmp_path / "snapshot.txt"
    target.write_bytes(OLD_CONTENT)
    assert orvane(windows_path(target)) == 0
    assert target.read_bytes() == b"\r\n".join(expected_names)
    assert [p.name for p in tmp_path.iterdir()] == ["snapshot.txt"]


def test_failed_write_keeps_the_old_file(programs, wine, tmp_path):
    # Run without cmd, whose echo of the exit code could not be written
    # either: the low 8 bits of -1.
    target = tmp_path / "snapshot.txt"
    target.write_bytes(OLD_CONTENT)
    assert wine.run(programs["orvane"], windows_path(target), preexec_fn=no_file_may_grow).status == 255
    assert target.read_bytes() == OLD_CONTENT
    assert [p.name for p in tmp_path.iterdir()] == ["snapshot.txt"]


def test_symbolic_link_is_written_through(orvane, tmp_path, expected_names):
    real = tmp_path / "data" / "snapshot.txt"
    real.parent.mkdir()
    real.write_bytes(OLD_CONTENT)
    link = tmp_path / "link.txt"
    link.symlink_to(os.path.relpath(real, tmp_path))
    assert orvane(windows_path(link)) == 0
    assert link.is_symlink()
    assert real.read_bytes() == b"\r\n".join(expected_names)
    assert [p.name for p in real.parent.iterdir()] == ["snapshot.txt"]


def test_directory_is_never_replaced(orvane, tmp_path):
    target = tmp_path / "a_directory"
    target.mkdir()
    assert orvane(windows_path(target)) == -1
    assert target.is_dir() and list(target.iterdir()) == []


@pytest.mark.parametrize("args", [pytest.param([], id="none"), pytest.param(["a.txt", "b.txt"], id="two")])
def test_wrong_argument_count(orvane, tmp_path, args):
    paths = [windows_path(tmp_path / a) for a in args]
    assert orvane(*paths) == -1
    assert list(tmp_path.iterdir()) == []


def test_path_in_missing_directory(orvane, tmp_path):
    assert orvane(windows_path(tmp_path / "missing" / "snapshot.txt")) == -1
    assert list(tmp_path.iterdir()) == []


def test_without_sound_server_the_file_is_untouched(programs, wine, tmp_path):
    """No server: Wine's WASAPI does not start, and PortAudio's
    initialisation error is the status."""
    target = tmp_path / "snapshot.txt"
    target.write_bytes(OLD_CONTENT)
    status, _ = wine.status32(programs["orvane"], windows_path(target),
                              env={**wine.env, "PULSE_SERVER": f"unix:{wine.prefix}/no-server"})
    assert -10000 <= status < -9900, status  # a PaError
    assert target.read_bytes() == OLD_CONTENT
