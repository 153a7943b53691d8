"""The private PulseAudio server helper that several suites share."""
import os
import subprocess

import pytest
from pulse_server import SERVER_SCRIPT, PulseServer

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


@pytest.fixture(scope="module")
def server():
    with PulseServer() as started:
        yield started


@pytest.mark.parametrize("kind", ["sink", "source"])
@pytest.mark.parametrize(
    "description", AWKWARD_DESCRIPTIONS.values(), ids=AWKWARD_DESCRIPTIONS.keys()
)
def test_description_arrives_unchanged(server, kind, description):
    add = server.add_sink if kind == "sink" else server.add_source
    module = add("awkward", description)
    try:
        assert server.descriptions(kind + "s")["awkward"] == description
    finally:
        server.pactl("unload-module", str(module))


def test_defaults_and_unloading(server):
    server.add_sink("first_sink", "First")
    server.add_sink("second_sink", "Second")
    server.add_source("only_source", "Source")
    server.set_default_sink("second_sink")
    server.set_default_source("only_source")
    assert server.pactl("get-default-sink").strip() == "second_sink"
    assert server.pactl("get-default-source").strip() == "only_source"

    server.unload_all_devices()
    assert server.descriptions("sinks") == {}
    # Sinks bring monitor sources along; none may be left either.
    assert server.descriptions("sources") == {}


def test_clients_leave_the_users_home_alone(server, tmp_path):
    home = tmp_path / "home"
    home.mkdir()
    env = {**os.environ, **server.env, "HOME": str(home), "XDG_CONFIG_HOME": str(home / ".config")}
    info = subprocess.run(["pactl", "info"], env=env, capture_output=True, text=True, timeout=10)
    assert info.returncode == 0, info.stderr
    assert f"Server String: {server.server}" in info.stdout
    assert list(home.iterdir()) == []


def test_alsa_default_pcm_records_from_the_server(server):
    server.add_source("alsa_source", "Recorded by ALSA")
    server.set_default_source("alsa_source")
    try:
        record = subprocess.run(
            ["arecord", "-q", "-D", "default", "-t", "raw", "-f", "S16_LE", "-c", "1",
             "-r", "8000", "-s", "80"],
            env={**os.environ, **server.env},
            capture_output=True,
            timeout=10,
        )
        assert record.returncode == 0, record.stderr
        assert len(record.stdout) == 160
    finally:
        server.unload_all_devices()


def test_script_start_refuses_a_running_server_and_stop_is_idempotent(tmp_path):
    directory = tmp_path / "server"

    def script(action):
        return subprocess.run(
            [str(SERVER_SCRIPT), action, str(directory)],
            capture_output=True, text=True, timeout=30,
        )

    try:
        started = script("start")
        assert started.returncode == 0, started.stderr
        assert started.stdout == f"PULSE_SERVER=unix:{directory}/native\n"
        again = script("start")
        assert again.returncode != 0
        assert "already runs" in again.stderr
    finally:
        assert script("stop").returncode == 0
    assert not (directory / "native").exists()
    assert script("stop").returncode == 0


def test_stopped_server_no_longer_answers():
    started = PulseServer()
    started.start()
    env = {**os.environ, **started.env}
    started.stop()
    info = subprocess.run(["pactl", "info"], env=env, capture_output=True, timeout=10)
    assert info.returncode != 0


def test_start_failure_says_why(tmp_path):
    directory = tmp_path / "server"
    directory.mkdir()
    (directory / "native").write_text("not a socket")
    with pytest.raises(RuntimeError, match="is in the way"):
        PulseServer(directory).start()
    assert (directory / "native").read_text() == "not a socket"
