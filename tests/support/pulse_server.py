"""A private server of the PulseAudio protocol with virtual devices, for
tests: PulseAudio itself, or PipeWire with pipewire-pulse and WirePlumber.

    with PulseServer("pipewire") as pulse:
        pulse.add_sink("speakers", "Speakers")
        pulse.set_default_sink("speakers")
        subprocess.run([...], env={**os.environ, **pulse.env})

The server runs in a folder of its own (scripts/pulse-test-server.sh or
scripts/pipewire-test-server.sh) and is reached by pactl and libpulse
clients alike, using only the variables in `env`.
"""
import json
import os
import pathlib
import re
import shutil
import subprocess
import tempfile
import time

_SCRIPTS = pathlib.Path(__file__).resolve().parents[2] / "scripts"
SERVER_SCRIPTS = {
    "pulseaudio": _SCRIPTS / "pulse-test-server.sh",
    "pipewire": _SCRIPTS / "pipewire-test-server.sh",
}
SERVER_KINDS = list(SERVER_SCRIPTS)

# The script waits up to 10 s for the server; these leave room around that.
SCRIPT_TIMEOUT_SECONDS = 30
PACTL_TIMEOUT_SECONDS = 10

# Sink and source names are identifiers on the server: keep them plain so
# that they need no quoting in module arguments.
_DEVICE_NAME = re.compile(r"[A-Za-z0-9_.-]+")


def quoted_property(value):
    """A quoted module argument value, also usable inside sink_properties.

    Single quotes, with a backslash before every backslash and quote, give
    the text back unchanged both as a plain module argument and as a
    property value nested in a double-quoted sink_properties argument (the
    tests check both with awkward texts).
    """
    return "'" + re.sub(r"([\\'\"])", r"\\\1", value) + "'"


# The channel positions of a device, by number of channels, as PipeWire
# names them, and the same positions as PulseAudio names them.
_CHANNEL_POSITIONS = {1: ["MONO"], 2: ["FL", "FR"], 6: ["FL", "FR", "FC", "LFE", "RL", "RR"]}
_PULSE_POSITIONS = {"MONO": "mono", "FL": "front-left", "FR": "front-right", "FC": "front-center", "LFE": "lfe",
                    "RL": "rear-left", "RR": "rear-right"}


def _checked_device_name(name):
    if not _DEVICE_NAME.fullmatch(name):
        raise ValueError(f"device name {name!r} must match {_DEVICE_NAME.pattern}")
    return name


class PulseServer:
    """Starts in start() (or on entering a with block), stops in stop()."""

    def __init__(self, kind="pulseaudio", directory=None):
        if kind not in SERVER_SCRIPTS:
            raise ValueError(f"server kind {kind!r} is not one of {SERVER_KINDS}")
        self.kind = kind
        self._script = SERVER_SCRIPTS[kind]
        self._devices = set()  # module indexes (PulseAudio) or node names (PipeWire)
        self._owns_directory = directory is None
        self.directory = pathlib.Path(
            directory if directory is not None else tempfile.mkdtemp(prefix=f"{kind}-")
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
            [str(self._script), "start", str(self.directory)],
            capture_output=True,
            text=True,
            timeout=SCRIPT_TIMEOUT_SECONDS,
        )
        if result.returncode != 0:
            raise RuntimeError(
                f"{self.kind} test server did not start (status {result.returncode}):\n"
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
            [str(self._script), "stop", str(self.directory)],
            capture_output=True,
            timeout=SCRIPT_TIMEOUT_SECONDS,
            check=False,
        )
        self.server = None
        self._devices.clear()
        if self._owns_directory:
            shutil.rmtree(self.directory, ignore_errors=True)

    @property
    def protocol_server_pid(self):
        """The pid of the process that answers the PulseAudio protocol:
        pulseaudio, or pipewire-pulse."""
        name = "runtime/pid" if self.kind == "pulseaudio" else "pipewire-pulse.pid"
        return int((self.directory / name).read_text().strip())

    @property
    def env(self):
        """Variables to add to a child's environment so that libpulse and
        pactl use this server and never touch the user's PulseAudio
        configuration or runtime folder."""
        if self.server is None:
            raise RuntimeError("the pulse test server is not running")
        return {
            "PULSE_SERVER": self.server,
            "PULSE_CLIENTCONFIG": str(self.directory / "client.conf"),
            "PULSE_RUNTIME_PATH": str(self.directory / "runtime"),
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

    def add_sink(self, name, description, channels=2):
        """Adds a null sink of 1, 2 or 6 channels; returns a handle for remove_device."""
        return self._load_device("module-null-sink", "sink", name, description, channels)

    def add_source(self, name, description):
        """Adds a null source; returns a handle for remove_device."""
        return self._load_device("module-null-source", "source", name, description)

    def set_default_sink(self, name):
        self._set_default("sink", name)

    def set_default_source(self, name):
        self._set_default("source", name)

    def _set_default(self, kind, name):
        # pipewire-pulse answers before WirePlumber has made the change: a
        # watch started next would see it happen.
        self.pactl(f"set-default-{kind}", name)
        self._wait_until(lambda: self.pactl(f"get-default-{kind}").strip() == name,
                         f"{name} is not the default {kind} after it was set")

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
        """Removes every sink and source that add_sink/add_source made."""
        handles = set(self._devices)
        self._devices.clear()
        self._remove(handles)

    def remove_device(self, handle):
        """Removes a device that add_sink/add_source made, if still there."""
        self._devices.discard(handle)
        self._remove({handle})

    def _remove(self, handles):
        listed = self._listed_devices()
        if self.kind == "pulseaudio":
            # Found through the devices' owners: a module listing breaks
            # its lines at any line feed inside a description.
            for index in sorted(handles & {device["owner_module"] for device in listed}):
                self.pactl("unload-module", str(index))
            return
        for device in listed:
            if device["name"] in handles:
                self._pw_cli("destroy", str(device["properties"]["object.id"]))
        self._wait_until(lambda: not any(d["name"] in handles for d in self._listed_devices()),
                         f"{sorted(handles)} still listed after they were removed")

    def _listed_devices(self, kinds=("sinks", "sources")):
        return [device for kind in kinds for device in json.loads(self.pactl("-f", "json", "list", kind))]

    def _pw_cli(self, *args):
        result = subprocess.run(
            ["pw-cli", *args],
            env={**{k: v for k, v in os.environ.items() if k != "PIPEWIRE_REMOTE"},
                 "PIPEWIRE_RUNTIME_DIR": str(self.directory / "runtime"), "LC_ALL": "C.UTF-8"},
            capture_output=True, text=True, encoding="utf-8", timeout=PACTL_TIMEOUT_SECONDS,
        )
        if result.returncode != 0 or "Error" in result.stdout:
            raise RuntimeError(f"pw-cli {args[0]} failed (status {result.returncode}): "
                               + (result.stderr + result.stdout).strip())

    def _wait_until(self, condition, failure):
        deadline = time.monotonic() + PACTL_TIMEOUT_SECONDS
        while not condition():
            if time.monotonic() >= deadline:
                raise RuntimeError(failure)
            time.sleep(0.02)

    def _load_device(self, module, kind, name, description, channels=2):
        _checked_device_name(name)
        positions = _CHANNEL_POSITIONS[channels]
        if self.kind == "pipewire":
            return self._create_pipewire_node(kind, name, description, positions)
        description = quoted_property(description)
        if kind == "sink":
            # module-null-sink takes the description only as one of its properties.
            arguments = [f"sink_name={name}", f'sink_properties="device.description={description}"',
                         f"channels={channels}", "channel_map=" + ",".join(_PULSE_POSITIONS[p] for p in positions)]
        else:
            arguments = [f"source_name={name}", f"description={description}"]
        index = int(self.pactl("load-module", module, *arguments).strip())
        self._devices.add(index)
        return index

    def _create_pipewire_node(self, kind, name, description, positions):
        # pipewire-pulse 0.3.65 keeps the backslashes of escaped quotes in
        # module arguments, so some texts cannot reach it through pactl.
        # A null-sink node made directly takes its properties as JSON, in
        # which any text can be written.
        properties = {
            "factory.name": "support.null-audio-sink",
            "node.name": name,
            "node.description": description,
            "media.class": "Audio/Sink" if kind == "sink" else "Audio/Source/Virtual",
            "audio.position": positions,
            "object.linger": True,
        }
        self._pw_cli("create-node", "adapter", json.dumps(properties, ensure_ascii=False))
        self._devices.add(name)
        self._wait_until(lambda: any(d["name"] == name for d in self._listed_devices([kind + "s"])),
                         f"{name} was made but is not listed")
        return name
