"""Runs orvane against real PortAudio, whose ALSA host API reaches a private
PulseAudio server with virtual devices through ALSA's pulse plugin."""
import os
import pathlib
import subprocess
import sys

import pytest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from pulse_server import PulseServer, alsa_string  # noqa: E402

SINK = "orvane_speakers"
SOURCE = "orvane_microphone"
RUN_TIMEOUT_SECONDS = 30


def orvane_binary():
    path = os.environ.get("ORVANE_BIN")
    if not path:
        pytest.fail("ORVANE_BIN is not set; run the suite through ctest")
    return path


@pytest.fixture(scope="session")
def pulse():
    with PulseServer() as server:
        server.add_sink(SINK, "Virtual speakers")
        server.add_source(SOURCE, "Virtual microphone")
        server.set_default_sink(SINK)
        server.set_default_source(SOURCE)
        yield server


def _pulse_pcm(pulse, name, direction, device):
    # An asym pcm with only one direction: PortAudio then sees a device with
    # only inputs or only outputs, as a real microphone or speaker.
    return (
        f"pcm.{alsa_string(name)} {{\n"
        f"  type asym\n"
        f"  {direction}.pcm {{ type pulse server {alsa_string(pulse.server)} "
        f"device {alsa_string(device)} }}\n"
        f"}}\n"
    )


@pytest.fixture
def alsa_config(pulse, tmp_path):
    """alsa_config(capture=[names], playback=[names]) -> path of an ALSA
    configuration holding exactly those pcms, routed to the server's source
    and sink.

    PortAudio names an ALSA plugin device after its pcm identifier, and when
    there is no pcm called "default" it takes the first device with inputs
    as the default input and the first with outputs as the default output.
    So these pcm names are what orvane must write; ALSA identifiers may
    hold any UTF-8 text. PortAudio 19.6 aborts on a configuration that has
    neither "default" nor "dmix", so every configuration also has a "dmix"
    that cannot be opened in either direction, which PortAudio then leaves
    out of its device list."""
    count = 0

    def write(capture=(), playback=()):
        nonlocal count
        count += 1
        text = "".join(_pulse_pcm(pulse, name, "capture", SOURCE) for name in capture)
        text += "".join(_pulse_pcm(pulse, name, "playback", SINK) for name in playback)
        text += "pcm.dmix { type asym }\n"
        path = tmp_path / f"asound-{count}.conf"
        path.write_text(text, encoding="utf-8")
        return path

    return write


@pytest.fixture
def orvane(pulse):
    """orvane(*args, alsa_config=None) -> CompletedProcess (bytes). Without
    alsa_config ALSA sees only the server's default pcm, named "default"."""

    def run(*args, alsa_config=None, extra_env=None):
        env = {**os.environ, **pulse.env, "JACK_NO_START_SERVER": "1"}
        if alsa_config is not None:
            env["ALSA_CONFIG_PATH"] = str(alsa_config)
        env.update(extra_env or {})
        return subprocess.run(
            [orvane_binary(), *[str(arg) for arg in args]],
            env=env,
            capture_output=True,
            timeout=RUN_TIMEOUT_SECONDS,
        )

    return run
