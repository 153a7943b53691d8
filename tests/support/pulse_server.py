"""A private PulseAudio server with virtual devices, for tests.

    with PulseServer() as pulse:
        pulse.add_sink("speakers", "Speakers")
        pulse.set_default_sink("speakers")
        subprocess.run([...], env={**os.environ, **pulse.env})

The server runs in a folder of its own (scripts/pulse-test-server.sh) and is
reached by pactl, libpulse clients and ALSA clients (through ALSA's pulse
plugin) alike, using only the variables in `env`.
"""
import json
import os
import pathlib
import re
import shutil
import subprocess
import tempfile

SERVER_SCRIPT = (
    pathlib.Path(__file__).resolve().parents[2] / "scripts" / "pulse-test-server.sh"
)

# The script waits up to 10 s for the server; these leave room around that.
SCRIPT_TIMEOUT_SECONDS = 30
PACTL_TIMEOUT_SECONDS = 10

# Sink and source names are identifiers on the server: keep them plain so
# that they need no quoting anywhere (module arguments, ALSA configuration).
_DEVICE_NAME = re.compile(r"[A-Za-z0-9_.-]+")
_DEVICE_MODULES = ("module-null-sink", "module-null-source")


def quoted_property(value):
    """A quoted module argument value, also usable inside sink_properties.

    Single quotes, with a backslash before every backslash and quote, give
    the text back unchanged both as a plain module argument and as a
    property value nested in a double-quoted sink_properties argument (the
    tests check both with awkward texts).
    """
    return "'" + re.sub(r"([\\'\"])", r"\\\1", value) + "'"


def alsa_string(value):
    """A double-quoted string (or identifier) for an ALSA configuration file.
    Bytes beyond ASCII pass through unchanged."""
    return '"' + value.replace("\\", "\\\\").replace('"', '\\"') + '"'


def _checked_device_name(name):
    if not _DEVICE_NAME.fullmatch(name):
        raise ValueError(f"device name {name!r} must match {_DEVICE_NAME.pattern}")
    return name


class PulseServer:
    """Starts in start() (or on entering a with block), stops in stop()."""

    def __init__(self, directory=None):
        self._owns_directory = directory is None
        self.directory = pathlib.Path(
            directory if directory is not None else tempfile.mkdtemp(prefix="pulse-")
        ).resolve()
        self.server = None

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc_info):
        self.stop()

    def start(self):
        """Starts the server; on any failure it is stopped again."""
        try:
            self._start()
        except BaseException:
            self.stop()
            raise

    def _start(self):
        result = subprocess.run(
            [str(SERVER_SCRIPT), "start", str(self.directory)],
            capture_output=True,
            text=True,
            timeout=SCRIPT_TIMEOUT_SECONDS,
        )
        if result.returncode != 0:
            raise RuntimeError(
                f"pulse test server did not start (status {result.returncode}):\n"
                + result.stderr
            )
        for line in result.stdout.splitlines():
            if line.startswith("PULSE_SERVER="):
                self.server = line.split("=", 1)[1]
        if self.server is None:
            raise RuntimeError(f"pulse test server printed no address:\n{result.stdout}")

    def stop(self):
        """Stops the server; safe to call when it is not running."""
        subprocess.run(
            [str(SERVER_SCRIPT), "stop", str(self.directory)],
            capture_output=True,
            timeout=SCRIPT_TIMEOUT_SECONDS,
            check=False,
        )
        self.server = None
        if self._owns_directory:
            shutil.rmtree(self.directory, ignore_errors=True)

    @property
    def alsa_config(self):
        """ALSA configuration whose default pcm and ctl are this server."""
        return self.directory / "asound.conf"

    @property
    def env(self):
        """Variables to add to a child's environment so that libpulse, pactl
        and ALSA (through its pulse plugin) use this server and never touch
        the user's PulseAudio configuration or runtime folder."""
        if self.server is None:
            raise RuntimeError("the pulse test server is not running")
        return {
            "PULSE_SERVER": self.server,
            "PULSE_CLIENTCONFIG": str(self.directory / "client.conf"),
            "PULSE_RUNTIME_PATH": str(self.directory / "runtime"),
            "ALSA_CONFIG_PATH": str(self.alsa_config),
        }

    def pactl(self, *args):
        """Runs pactl against this server and returns its standard output."""
        result = subprocess.run(
            ["pactl", *args],
            env={**os.environ, **self.env, "LC_ALL": "C.UTF-8"},
            capture_output=True,
            text=True,
            encoding="utf-8",
            timeout=PACTL_TIMEOUT_SECONDS,
        )
        if result.returncode != 0:
            raise RuntimeError(
                f"pactl {' '.join(args)} failed (status {result.returncode}): "
                + result.stderr.strip()
            )
        return result.stdout

    def add_sink(self, name, description):
        """Adds a null sink; returns its module index."""
        return self._load_device("module-null-sink", "sink", name, description)

    def add_source(self, name, description):
        """Adds a null source; returns its module index."""
        return self._load_device("module-null-source", "source", name, description)

    def set_default_sink(self, name):
        self.pactl("set-default-sink", name)

    def set_default_source(self, name):
        self.pactl("set-default-source", name)

    def descriptions(self, kind):
        """{name: description} of the server's "sinks" or "sources".

        Read from pactl's text listing: its JSON listing refuses text beyond
        ASCII."""
        result = {}
        name = None
        for line in self.pactl("list", kind).splitlines():
            line = line.strip()
            if line.startswith("Name: "):
                name = line[len("Name: "):]
            elif line.startswith("Description: ") and name is not None:
                result[name] = line[len("Description: "):]
                name = None
        return result

    def unload_all_devices(self):
        """Unloads every sink and source that add_sink/add_source loaded."""
        # Found through the devices' owners: a module listing breaks its
        # lines at any line feed inside a device description.
        modules = set()
        for kind in ("sinks", "sources"):
            for device in json.loads(self.pactl("-f", "json", "list", kind)):
                if device["driver"].removesuffix(".c") in _DEVICE_MODULES:
                    modules.add(device["owner_module"])
        for index in sorted(modules):
            self.pactl("unload-module", str(index))

    @staticmethod
    def _description_argument(kind, description):
        # module-null-source takes the description itself; module-null-sink
        # only as one of its properties.
        if kind == "source":
            return f"description={quoted_property(description)}"
        return f'sink_properties="device.description={quoted_property(description)}"'

    def _load_device(self, module, kind, name, description):
        index = self.pactl(
            "load-module",
            module,
            f"{kind}_name={_checked_device_name(name)}",
            self._description_argument(kind, description),
        )
        return int(index.strip())
