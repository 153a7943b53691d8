"""The Windows programs under Wine. Wine's Core Audio (winepulse) talks to a
private PulseAudio server with virtual devices whose descriptions carry
quotes, commas and letters beyond ASCII. One Wine prefix serves the whole
session: creating one takes a while."""
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

import pytest

REPO_ROOT = pathlib.Path(os.environ.get("REPO_ROOT") or pathlib.Path(__file__).resolve().parents[2])
sys.path.insert(0, str(REPO_ROOT / "tests" / "support"))

from process_result import ProcessResult  # noqa: E402
from pulse_server import PulseServer  # noqa: E402

TRACE_FILE = "AudioEndPointTrace.err"
CROSS_COMPILER = "x86_64-w64-mingw32-g++-posix"
WINE_TIMEOUT = 120

# The virtual devices: name -> description.
SINKS = {
    "speakers": 'Speakers "Main", Ünïcødé Привет',
    "hdmi": "HDMI, rear",
}
SOURCES = {
    "mic": 'Mic, "studio" Ärger',
}
# A sink that Wine sees once and that then goes away.
RETIRED = ("retired", "Retired, Ölfass")


# status: the low 8 bits, as the Unix side sees them.
Run = ProcessResult


def windows_path(path):
    """The path as a Windows program under Wine sees it (drive Z: is /)."""
    return "Z:" + str(pathlib.Path(path).resolve()).replace("/", "\\")


def run_wine(args, env, timeout=WINE_TIMEOUT, preexec_fn=None):
    """Runs a Wine command and returns (status, stdout, stderr). Output goes
    through files, not pipes: a Wine service that the run happens to start
    inherits the handles and would hold a pipe open long after the run."""
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        status = subprocess.run(["wine", *args], env=env, stdin=subprocess.DEVNULL, stdout=out, stderr=err,
                                timeout=timeout, preexec_fn=preexec_fn).returncode
        out.seek(0)
        err.seek(0)
        return status, out.read(), err.read()


def run_cmd(words, env):
    """`cmd /c WORDS` under Wine, as run_wine. Wine's cmd now and then fails
    to start a program it has just found, and then reports it as unknown
    (errorlevel 9009, seen once in a CI run and never here in dozens of
    runs): the program never ran, so cmd is asked once more."""
    status, out, err = run_wine(["cmd", "/c", *words], env)
    if b"Can't recognize" in err:
        status, out, err = run_wine(["cmd", "/c", *words], env)
    return status, out, err


class Wine:
    def __init__(self, prefix, env):
        self.prefix = prefix
        self.env = env
        self.temp_dir = None

    def run(self, program, *args, timeout=WINE_TIMEOUT, preexec_fn=None):
        status, out, err = run_wine([str(program), *args], self.env, timeout, preexec_fn)
        return Run(out, err, status)

    def status32(self, program, *args, env=None):
        """The program's full 32-bit exit code, as cmd's %ERRORLEVEL% shows
        it, and what the program wrote on standard output. Each word goes to
        Wine separately, which quotes the ones with spaces the way cmd reads
        them; a double quote or percent sign would not survive cmd."""
        words = [windows_path(program), *args]
        assert not any('"' in w or "%" in w for w in words), words
        marker = "ERRORLEVEL="
        _, out, err = run_cmd([*words, "&", "echo", f"{marker}%ERRORLEVEL%"], env or self.env)
        out = out.decode("utf-8", "replace")
        head, sep, tail = out.rpartition(marker)
        assert sep, f"cmd printed no exit code: {out!r} {err!r}"
        return int(tail.strip()), head

    def echo(self, variable):
        return run_wine(["cmd", "/c", "echo", f"%{variable}%"], self.env)[1].decode("utf-8", "replace").strip()

    def trace(self):
        path = self.temp_dir / TRACE_FILE
        return path.read_text() if path.exists() else None

    def clear_trace(self):
        (self.temp_dir / TRACE_FILE).unlink(missing_ok=True)


def _unix_path(wine, windows):
    result = subprocess.run(["winepath", "-u", windows], env=wine.env, capture_output=True, text=True,
                            timeout=WINE_TIMEOUT)
    return pathlib.Path(result.stdout.strip())


def cannot_run(reason):
    """Skips when the Windows tools are simply not here; scripts/test-windows.sh
    sets ENDPOINTCTL_WINDOWS_REQUIRED=1 after its set-up, and then a missing
    tool fails the run instead of letting it pass without a test."""
    if os.environ.get("ENDPOINTCTL_WINDOWS_REQUIRED") == "1":
        pytest.fail(reason)
    pytest.skip(reason)


@pytest.fixture(scope="session")
def programs():
    """endpointctl.exe and orvane.exe from the Windows build."""
    build = pathlib.Path(os.environ.get("ENDPOINTCTL_WINDOWS_BUILD") or REPO_ROOT / "build-windows")
    exes = {name: build / f"{name}.exe" for name in ("endpointctl", "orvane")}
    missing = [str(p) for p in exes.values() if not p.is_file()]
    if missing:
        if shutil.which(CROSS_COMPILER) is None:
            cannot_run(f"the mingw-w64 cross compiler ({CROSS_COMPILER}) is not installed, so there is no "
                       "Windows build; scripts/setup-windows.sh installs it")
        pytest.fail(f"Windows build missing ({', '.join(missing)}): run scripts/test-windows.sh")
    return exes


@pytest.fixture(scope="session")
def pulse():
    with PulseServer() as server:
        for name, description in SINKS.items():
            server.add_sink(name, description)
        for name, description in SOURCES.items():
            server.add_source(name, description)
        server.retired_module = server.add_sink(*RETIRED)
        server.set_default_sink("speakers")
        server.set_default_source("mic")
        yield server


@pytest.fixture(scope="session")
def wine(pulse, tmp_path_factory):
    for tool in ("wine", "wineboot", "wineserver", "winepath"):
        if shutil.which(tool) is None:
            cannot_run(f"Wine is not installed ({tool} missing); scripts/setup-windows.sh installs it")
    prefix = tmp_path_factory.mktemp("wine-prefix")
    env = {key: value for key, value in os.environ.items()
           if key not in ("DISPLAY", "WAYLAND_DISPLAY") and not key.startswith("WINE")}
    env.update(pulse.env)
    env.update({
        "WINEPREFIX": str(prefix),
        "WINEDEBUG": "-all",
        "WINEDLLOVERRIDES": "mscoree,mshtml=",
        "LANG": "C.UTF-8",
    })
    env.pop("LC_ALL", None)
    wine = Wine(prefix, env)
    keeper = None
    try:
        subprocess.run(["wineboot", "-i"], env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=300, check=True)
        # Core Audio through winepulse only, never ALSA or OSS.
        status, _, err = run_wine(["reg", "add", r"HKCU\Software\Wine\Drivers", "/v", "Audio", "/d", "pulse", "/f"],
                                  env)
        assert status == 0, err
        # A Wine process that lives as long as the session keeps Wine's
        # server and services up, which spares each run their start-up.
        keeper = subprocess.Popen(["wine", "cmd"], env=env, stdin=subprocess.PIPE,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        temp = wine.echo("TMP")
        wine.temp_dir = _unix_path(wine, temp)
        assert wine.temp_dir.is_dir(), f"Wine's temporary directory {temp} is not at {wine.temp_dir}"
        yield wine
    finally:
        if keeper is not None:
            keeper.stdin.close()  # cmd ends at the end of its input
            try:
                keeper.wait(timeout=30)
            except subprocess.TimeoutExpired:
                keeper.kill()
                keeper.wait()
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True, timeout=60, check=False)
        subprocess.run(["wineserver", "-w"], env=env, capture_output=True, timeout=60, check=False)


@pytest.fixture(scope="session")
def endpointctl(programs, wine, pulse):
    def run(*args):
        return wine.run(programs["endpointctl"], *args)

    # Wine records every endpoint it is shown; one that goes away later is
    # kept, as not present.
    first = run("get")
    assert first.status == 0, first.err
    assert RETIRED[1] in first.out
    pulse.pactl("unload-module", str(pulse.retired_module))
    return run


@pytest.fixture(scope="session")
def retired(endpointctl):
    """The name of an endpoint that is no longer present."""
    return RETIRED[1]


ID_PATTERN = re.compile(r"\{0\.0\.([01])\.00000000\}\.\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}")
