"""What endpointctl-sim accepts as a machine file: only a regular file of a
sane size, and names it can hand out whole."""
import json
import os

import pytest

CREATE_FAILED = "ERROR: Create instance of MMDeviceEnumerator failed (0x80004005)"
LIMIT = 64 << 20


def fifo(tmp_path):
    path = tmp_path / "machine.fifo"
    os.mkfifo(path)  # no writer: opening it for reading would wait for one
    return str(path), "not a regular file"


def oversized(tmp_path):
    path = tmp_path / "huge.json"
    with open(path, "wb") as file:
        file.write(b'{"endpoints": []}')
        file.truncate(LIMIT + 1)  # sparse: costs no disk
    return str(path), "larger than 64 MiB"


def link_to_device(tmp_path):
    path = tmp_path / "machine.json"
    path.symlink_to("/dev/zero")
    return str(path), "not a regular file"


@pytest.mark.parametrize("make", [
    pytest.param(lambda tmp_path: ("/dev/zero", "not a regular file"), id="endless-device"),
    pytest.param(lambda tmp_path: ("/dev/urandom", "not a regular file"), id="random-device"),
    pytest.param(fifo, id="fifo-without-writer"),
    pytest.param(link_to_device, id="link-to-device"),
    pytest.param(lambda tmp_path: (str(tmp_path), "Is a directory"), id="directory"),
    pytest.param(oversized, id="past-the-size-limit"),
])
def test_only_a_regular_file_of_sane_size_is_read(sim, tmp_path, make):
    path, reason = make(tmp_path)
    run = sim({"endpoints": []}, "get", env={"ENDPOINTCTL_SIM": path}, timeout=10)
    assert (run.status, run.stdout) == (1, b"")
    assert run.err.splitlines() == [f"endpointctl-sim: {path}: cannot read the machine file: {reason}", CREATE_FAILED]


def test_file_just_under_the_limit_is_read(sim, tmp_path):
    roles = {role: "a" for role in ("Console", "Multimedia", "Communications")}
    text = json.dumps({"endpoints": [{"id": "a", "flow": "Render", "state": 1,
                                      "properties": {"FriendlyName": "Speakers"}}],
                       "defaults": {"Render": roles}})
    path = tmp_path / "padded.json"
    path.write_bytes(text.encode() + b" " * (LIMIT - len(text)))
    run = sim(path, "get", "--flow", "Render", "--fields", "Name", "--format", "Raw", timeout=60)
    assert (run.status, run.out, run.err) == (0, "Speakers", "")


@pytest.mark.parametrize("key", ["FriendlyName", "DeviceDesc", "AudioEndpoint_GUID", "IconPath"])
def test_property_text_with_u0000_is_refused_naming_its_line(sim, tmp_path, key):
    path = tmp_path / "machine.json"
    path.write_text('{"endpoints": [{"id": "a", "flow": "Render", "state": 1, "properties": {\n'
                    f'  "{key}": "a\\u0000b"}}}}]}}\n')
    run = sim(path, "get")
    assert (run.status, run.stdout) == (1, b"")
    assert run.err.splitlines() == [f'endpointctl-sim: {path}:2: property "{key}" must not contain U+0000',
                                    CREATE_FAILED]
