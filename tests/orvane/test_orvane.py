"""orvane writes the descriptions of the server's default source and default
sink, and replaces its file whole or not at all."""
import os
import resource
import signal
import stat

import pytest

FAILURE = 255  # -1 as a process status
OLD_CONTENT = b"an older snapshot\nthat is longer than the new one\n" * 100

NAMED_DEVICES = {
    "ascii": ("Studio microphone", "Desk speakers"),
    "non_ascii": ("Virtual Mic «Ünïcødé»", "Колонки 扬声器 ♪"),
    "quotes_backslashes_commas": ('Mic "A" \\ left, 1', "Out 'B'; x=y"),
}


def expected_file(input_name, output_name):
    return input_name.encode("utf-8") + b"\n" + output_name.encode("utf-8")


@pytest.fixture
def devices(pulse):
    """A default source and a default sink, each beside another device."""
    pulse.add_source("other_mic", "Other microphone")
    pulse.add_source("mic", "Microphone")
    pulse.add_sink("other_speakers", "Other speakers")
    pulse.add_sink("speakers", "Speakers")
    pulse.set_default_source("mic")
    pulse.set_default_sink("speakers")
    return pulse


def no_stray_files(directory, *expected):
    return sorted(p.name for p in directory.iterdir()) == sorted(expected)


class TestCommandLine:
    @pytest.mark.parametrize(
        "names", [[], ["first.txt", "second.txt"]], ids=["no_argument", "two_arguments"],
    )
    def test_other_argument_counts_fail_and_create_nothing(self, orvane, devices, tmp_path, monkeypatch, names):
        monkeypatch.chdir(tmp_path)
        assert orvane(devices.env, *names).status == FAILURE
        assert no_stray_files(tmp_path, "home")


class TestNamesWritten:
    @pytest.mark.parametrize(
        "input_name, output_name", NAMED_DEVICES.values(), ids=NAMED_DEVICES.keys()
    )
    def test_default_source_then_default_sink_as_utf8(self, orvane, pulse, tmp_path, input_name, output_name):
        pulse.add_sink("speakers", output_name)
        pulse.add_source("mic", input_name)
        pulse.set_default_sink("speakers")
        pulse.set_default_source("mic")
        target = tmp_path / "snapshot.txt"
        assert orvane(pulse.env, target).status == 0
        assert target.read_bytes() == expected_file(input_name, output_name)

    def test_the_defaults_not_the_other_devices(self, orvane, devices, tmp_path):
        target = tmp_path / "snapshot.txt"
        assert orvane(devices.env, target).status == 0
        assert target.read_bytes() == b"Microphone\nSpeakers"

    def test_monitor_as_default_source(self, orvane, devices, tmp_path):
        # A lookup by name would find the sink "other_speakers" on PipeWire.
        devices.set_default_source("other_speakers.monitor")
        target = tmp_path / "snapshot.txt"
        assert orvane(devices.env, target).status == 0
        assert target.read_bytes() == b"Monitor of Other speakers\nSpeakers"

    def test_existing_longer_file_is_replaced_entirely_keeping_its_mode(self, orvane, devices, tmp_path):
        target = tmp_path / "snapshot.txt"
        target.write_bytes(OLD_CONTENT)
        target.chmod(0o640)
        assert orvane(devices.env, target).status == 0
        assert target.read_bytes() == b"Microphone\nSpeakers"
        assert stat.S_IMODE(target.stat().st_mode) == 0o640
        assert no_stray_files(tmp_path, "home", "snapshot.txt")

    @pytest.mark.parametrize(
        "file_name", ["with space ü — 名前.txt", "-leading-dash"], ids=["non_ascii_and_space", "leading_dash"],
    )
    def test_relative_path_is_used_as_given(self, orvane, devices, tmp_path, monkeypatch, file_name):
        monkeypatch.chdir(tmp_path)
        assert orvane(devices.env, file_name).status == 0
        assert (tmp_path / file_name).read_bytes() == b"Microphone\nSpeakers"
        assert no_stray_files(tmp_path, "home", file_name)

    @pytest.mark.parametrize("existing", [True, False], ids=["to_a_file", "dangling"])
    def test_symbolic_link_is_written_through(self, orvane, devices, tmp_path, existing):
        real = tmp_path / "data" / "snapshot.txt"
        real.parent.mkdir()
        if existing:
            real.write_bytes(OLD_CONTENT)
        link = tmp_path / "link.txt"
        link.symlink_to(os.path.relpath(real, tmp_path))
        assert orvane(devices.env, link).status == 0
        assert link.is_symlink()
        assert real.read_bytes() == b"Microphone\nSpeakers"
        assert no_stray_files(real.parent, "snapshot.txt")


def limit_file_size_to_nothing():
    # As `ulimit -f 0` in a shell: the signal stays at its default action.
    resource.setrlimit(resource.RLIMIT_FSIZE, (0, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))


class TestOutputFileFailures:
    """A file that cannot be written is a failure, and what was there stays."""

    def test_failed_write_keeps_the_old_file(self, orvane, devices, tmp_path):
        target = tmp_path / "snapshot.txt"
        target.write_bytes(OLD_CONTENT)
        assert orvane(devices.env, target, preexec_fn=limit_file_size_to_nothing).status == FAILURE
        assert target.read_bytes() == OLD_CONTENT
        assert no_stray_files(tmp_path, "home", "snapshot.txt")

    def test_path_in_missing_directory(self, orvane, devices, tmp_path):
        missing = tmp_path / "missing"
        assert orvane(devices.env, missing / "snapshot.txt").status == FAILURE
        assert not missing.exists()

    def test_directory_as_path(self, orvane, devices, tmp_path):
        target = tmp_path / "a_directory"
        target.mkdir()
        assert orvane(devices.env, target).status == FAILURE
        assert target.is_dir() and list(target.iterdir()) == []

    def test_empty_path(self, orvane, devices, tmp_path, monkeypatch):
        monkeypatch.chdir(tmp_path)
        assert orvane(devices.env, "").status == FAILURE
        assert no_stray_files(tmp_path, "home")

    def test_device_is_never_replaced(self, orvane, devices):
        # /dev/full refuses every write; renaming a file over it would
        # replace the device itself.
        assert orvane(devices.env, "/dev/full").status == FAILURE
        assert stat.S_ISCHR(os.stat("/dev/full").st_mode)


class TestNoAnswer:
    """Without both defaults, or without a server, the run fails and the
    file stays as it was."""

    def test_server_without_devices(self, orvane, pulse, tmp_path):
        target = tmp_path / "snapshot.txt"
        target.write_bytes(OLD_CONTENT)
        assert orvane(pulse.env, target).status == FAILURE
        assert target.read_bytes() == OLD_CONTENT

    def test_stopped_server(self, orvane, own_pulse, tmp_path):
        target = tmp_path / "snapshot.txt"
        target.write_bytes(OLD_CONTENT)
        own_pulse.add_sink("speakers", "Speakers")
        env = own_pulse.env
        own_pulse.stop()
        run = orvane(env, target)
        assert run.status == FAILURE
        assert run.seconds < 6
        assert target.read_bytes() == OLD_CONTENT

    def test_silent_server_is_given_up_on_within_6_s(self, orvane, own_pulse, tmp_path):
        target = tmp_path / "snapshot.txt"
        target.write_bytes(OLD_CONTENT)
        pid = own_pulse.protocol_server_pid
        os.kill(pid, signal.SIGSTOP)
        try:
            run = orvane(own_pulse.env, target)
        finally:
            os.kill(pid, signal.SIGCONT)
        assert run.status == FAILURE
        assert run.seconds < 6
        assert target.read_bytes() == OLD_CONTENT
