"""The private servers that the audio-server suites run against."""
import os
import subprocess
import time

import pytest
from pulse_server import SERVER_SCRIPTS, PulseServer

AWKWARD_DESCRIPTIONS = {
    "plain": "Speakers",
    "spaces": "Front speakers (USB)",
    "single_quote": "Anna's headset",
    "double_quotes": 'The "big" one',
    "backslashes": "C:\\Audio\\ out \\",
    "separators": "a,b=c;d sink_name=other",
    "non_ascii": "Mikrofon «Straße» – Ünïcødé ♪ 扬声器",
    "everything": "It's \"Q\" \\' a,b ö = x; y\\",
}


@pytest.mark.parametrize("kind", ["sink", "source"])
@pytest.mark.parametrize("description", AWKWARD_DESCRIPTIONS.values(), ids=AWKWARD_DESCRIPTIONS.keys())
def test_description_arrives_unchanged(pulse, kind, description):
    add = pulse.add_sink if kind == "sink" else pulse.add_source
    device = add("awkward", description)
    assert pulse.descriptions(kind + "s")["awkward"] == description
    pulse.remove_device(device)
    assert "awkward" not in pulse.descriptions(kind + "s")


def test_defaults_and_unloading(pulse):
    pulse.add_sink("first_sink", "First")
    pulse.add_sink("second_sink", "Second")
    pulse.add_source("only_source", "Source")
    pulse.set_default_sink("second_sink")
    pulse.set_default_source("only_source")
    assert pulse.pactl("get-default-sink").strip() == "second_sink"
    assert pulse.pactl("get-default-source").strip() == "only_source"

    pulse.unload_all_devices()
    assert pulse.descriptions("sinks") == {}
    # Sinks bring monitor sources along; none may be left either.
    assert pulse.descriptions("sources") == {}


def test_clients_leave_the_users_home_alone(pulse, tmp_path):
    home = tmp_path / "home"
    home.mkdir()
    env = {**os.environ, **pulse.env, "HOME": str(home), "XDG_CONFIG_HOME": str(home / ".config")}
    info = subprocess.run(["pactl", "info"], env=env, capture_output=True, text=True, timeout=10)
    assert info.returncode == 0, info.stderr
    assert f"Server String: {pulse.server}" in info.stdout
    assert list(home.iterdir()) == []


def processes_mentioning(text):
    """Pids of processes whose command line or environment names `text`."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as cmdline, open(f"/proc/{pid}/environ", "rb") as environ:
                if text.encode() in cmdline.read() + environ.read():
                    found.append(int(pid))
        except OSError:
            pass
    return found


@pytest.mark.parametrize("script", SERVER_SCRIPTS.values(), ids=SERVER_SCRIPTS.keys())
def test_script_refuses_a_second_start_and_leaves_nothing_running(script, tmp_path):
    directory = tmp_path / "server"

    def run(action):
        return subprocess.run([str(script), action, str(directory)], capture_output=True, text=True, timeout=30)

    try:
        started = run("start")
        assert started.returncode == 0, started.stderr
        assert started.stdout == f"PULSE_SERVER=unix:{directory}/native\n"
        again = run("start")
        assert again.returncode != 0
        assert "already runs" in again.stderr
    finally:
        assert run("stop").returncode == 0
    assert not (directory / "native").exists()
    assert processes_mentioning(str(directory)) == []
    assert run("stop").returncode == 0


def test_stopped_server_no_longer_answers(server_kind):
    started = PulseServer(server_kind)
    started.start()
    env = {**os.environ, **started.env}
    started.stop()
    info = subprocess.run(["pactl", "info"], env=env, capture_output=True, timeout=10)
    assert info.returncode != 0


def test_start_failure_says_why(server_kind, tmp_path):
    directory = tmp_path / "server"
    directory.mkdir()
    (directory / "native").write_text("not a socket")
    with pytest.raises(RuntimeError, match="is in the way"):
        PulseServer(server_kind, directory).start()
    assert (directory / "native").read_text() == "not a socket"


@pytest.mark.parametrize("script", SERVER_SCRIPTS.values(), ids=SERVER_SCRIPTS.keys())
def test_servers_end_with_the_process_that_started_them(script, tmp_path):
    # As when a test run is killed before it could stop its servers.
    directory = tmp_path / "server"
    try:
        started = subprocess.run(["bash", "-c", f'"{script}" start "{directory}"; true'],
                                 capture_output=True, text=True, timeout=30)
        assert started.returncode == 0 and started.stdout.startswith("PULSE_SERVER="), started.stderr
        deadline = time.monotonic() + 10
        while processes_mentioning(str(directory)) and time.monotonic() < deadline:
            time.sleep(0.2)
        assert processes_mentioning(str(directory)) == []
    finally:
        subprocess.run([str(script), "stop", str(directory)], capture_output=True, timeout=30)


@pytest.mark.parametrize("script", SERVER_SCRIPTS.values(), ids=SERVER_SCRIPTS.keys())
def test_folder_too_long_for_the_sockets_is_refused(script, tmp_path):
    # 108 bytes for a socket path with its zero: both scripts count their
    # longest socket the same way.
    directory = tmp_path / ("d" * (100 - len(str(tmp_path))))
    refused = subprocess.run([str(script), "start", str(directory)], capture_output=True, text=True, timeout=30)
    assert (refused.returncode, refused.stdout) == (1, "")
    assert "folder path too long for its sockets" in refused.stderr
    assert not directory.exists()
