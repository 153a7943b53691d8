"""The native build's help names what it reads, not Windows."""
from conftest import client_environment, finish, start_endpointctl


def test_help_names_the_audio_server(tmp_path):
    run = finish(start_endpointctl(client_environment(tmp_path, {}), "--help"))
    assert (run.status, run.err) == (0, "")
    assert run.out.startswith(
        "A tool for getting information on the audio endpoints of the PulseAudio or PipeWire server and "
        "setting default audio device.\nRequires a PulseAudio server, or PipeWire with pipewire-pulse.\n")
    assert "Windows" not in run.out
    assert "Usage: endpointctl [OPTIONS] SUBCOMMAND" in run.out
