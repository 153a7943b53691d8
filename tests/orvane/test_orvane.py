"""orvane with real PortAudio: default devices reached through ALSA's pulse
plugin on a private PulseAudio server."""
import pytest

FAILURE = 255  # -1 as a process status
OLD_CONTENT = b"an older snapshot\r\nthat is longer than the new one\n" * 100

NAMED_DEVICES = {
    "ascii": ("Studio microphone", "Desk speakers"),
    "non_ascii": ("Mikrofon «Straße» – Ünïcødé", "Колонки 扬声器 ♪"),
    "quotes_backslashes_commas": ('Mic "A" \\ left, 1', "Out 'B'; x=y"),
}


def expected_file(input_name, output_name):
    return input_name.encode("utf-8") + b"\n" + output_name.encode("utf-8")


class TestCommandLine:
    @pytest.mark.parametrize(
        "names", [[], ["first.txt", "second.txt"], ["a", "b", "c"]],
        ids=["no_argument", "two_arguments", "three_arguments"],
    )
    def test_other_argument_counts_fail_and_create_nothing(self, orvane, tmp_path, monkeypatch, names):
        monkeypatch.chdir(tmp_path)
        result = orvane(*names)
        assert result.returncode == FAILURE
        assert list(tmp_path.iterdir()) == []
        assert result.stdout == b""


class TestNamesWritten:
    def test_server_default_pcm_is_named_default(self, orvane, tmp_path):
        target = tmp_path / "snapshot.txt"
        result = orvane(target)
        assert result.returncode == 0, result.stderr
        assert target.read_bytes() == b"default\ndefault"
        assert result.stdout == b""

    @pytest.mark.parametrize(
        "input_name, output_name", NAMED_DEVICES.values(), ids=NAMED_DEVICES.keys()
    )
    def test_input_then_output_name_as_utf8_bytes(self, orvane, alsa_config, tmp_path, input_name, output_name):
        config = alsa_config(capture=[input_name], playback=[output_name])
        target = tmp_path / "snapshot.txt"
        result = orvane(target, alsa_config=config)
        assert result.returncode == 0, result.stderr
        assert target.read_bytes() == expected_file(input_name, output_name)

    def test_defaults_not_the_other_devices(self, orvane, alsa_config, tmp_path):
        # Later devices of each direction are listed too, but are not defaults.
        config = alsa_config(
            capture=["First microphone", "Second microphone"],
            playback=["First speakers", "Second speakers"],
        )
        target = tmp_path / "snapshot.txt"
        assert orvane(target, alsa_config=config).returncode == 0
        assert target.read_bytes() == expected_file("First microphone", "First speakers")

    def test_existing_longer_file_is_replaced_entirely(self, orvane, alsa_config, tmp_path):
        target = tmp_path / "snapshot.txt"
        target.write_bytes(OLD_CONTENT)
        config = alsa_config(capture=["Mic"], playback=["Speakers"])
        assert orvane(target, alsa_config=config).returncode == 0
        assert target.read_bytes() == b"Mic\nSpeakers"

    @pytest.mark.parametrize(
        "file_name", ["plain.txt", "with space ü — 名前.txt", "-leading-dash"],
        ids=["plain", "non_ascii_and_space", "leading_dash"],
    )
    def test_path_is_used_as_given(self, orvane, tmp_path, monkeypatch, file_name):
        monkeypatch.chdir(tmp_path)
        assert orvane(file_name).returncode == 0
        assert [p.name for p in tmp_path.iterdir()] == [file_name]
        assert (tmp_path / file_name).read_bytes() == b"default\ndefault"


class TestOutputFileFailures:
    """A file that cannot be opened, written or closed is a failure."""

    def test_path_in_missing_directory(self, orvane, tmp_path):
        missing = tmp_path / "missing"
        result = orvane(missing / "snapshot.txt")
        assert result.returncode == FAILURE
        assert not missing.exists()

    def test_directory_as_path(self, orvane, tmp_path):
        target = tmp_path / "a_directory"
        target.mkdir()
        assert orvane(target).returncode == FAILURE
        assert target.is_dir() and list(target.iterdir()) == []

    def test_empty_path(self, orvane, tmp_path, monkeypatch):
        monkeypatch.chdir(tmp_path)
        assert orvane("").returncode == FAILURE
        assert list(tmp_path.iterdir()) == []

    def test_write_fails_on_a_full_device(self, orvane):
        # /dev/full opens but refuses every write with "no space left".
        assert orvane("/dev/full").returncode == FAILURE


class TestNoDefaultDevice:
    """Without both defaults the run fails and the file stays as it was."""

    @pytest.fixture(
        params=[
            pytest.param({"capture": [], "playback": ["Speakers"]}, id="no_capture_device"),
            pytest.param({"capture": ["Microphone"], "playback": []}, id="only_capture_device"),
        ]
    )
    def devices_config(self, request, alsa_config):
        return alsa_config(**request.param)

    def test_existing_file_untouched(self, orvane, devices_config, tmp_path):
        target = tmp_path / "snapshot.txt"
        target.write_bytes(OLD_CONTENT)
        assert orvane(target, alsa_config=devices_config).returncode == FAILURE
        assert target.read_bytes() == OLD_CONTENT

    def test_no_file_created(self, orvane, devices_config, tmp_path):
        target = tmp_path / "snapshot.txt"
        assert orvane(target, alsa_config=devices_config).returncode == FAILURE
        assert not target.exists()

    def test_sound_server_unreachable(self, orvane, pulse, tmp_path):
        # The default pcm is the pulse plugin; with no server behind it ALSA
        # offers no device at all.
        target = tmp_path / "snapshot.txt"
        target.write_bytes(OLD_CONTENT)
        gone = f"unix:{tmp_path}/no-server"
        config = tmp_path / "asound.conf"
        config.write_text(
            f'pcm.!default {{ type pulse server "{gone}" }}\n'
            f'ctl.!default {{ type pulse server "{gone}" }}\n'
        )
        result = orvane(target, alsa_config=config, extra_env={"PULSE_SERVER": gone})
        assert result.returncode == FAILURE
        assert target.read_bytes() == OLD_CONTENT


def test_portaudio_initialisation_error_is_failure(orvane, tmp_path):
    # A malformed ALSA configuration makes Pa_Initialize fail with
    # paUnanticipatedHostError (-9999), whose low 8 bits would read 241.
    target = tmp_path / "snapshot.txt"
    target.write_bytes(OLD_CONTENT)
    config = tmp_path / "asound.conf"
    config.write_text("pcm.unfinished {\n")
    assert orvane(target, alsa_config=config).returncode == FAILURE
    assert target.read_bytes() == OLD_CONTENT
