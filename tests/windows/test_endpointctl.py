"""endpointctl.exe under Wine: what it lists is what Wine's Core Audio
reports, in each format, as UTF-8 with CR LF line ends; selectors, defaults,
the policy commands Wine lacks, the full 32-bit exit codes and the trace."""
import csv
import io
import json
import os
import pty
import re
import select
import subprocess
import time

import pytest

from conftest import ID_PATTERN, SINKS, SOURCES, TRACE_FILE, WINE_TIMEOUT, run_cmd, run_wine, windows_path

REGDB_E_CLASSNOTREG = -2147221164  # 0x80040154 as a signed 32-bit exit code
ROLES = ["Console", "Multimedia", "Communications"]
FLOWS = ["Render", "Capture"]


def lines(data):
    """Lines of a Windows text stream; fails on a line end other than CR LF."""
    assert not data.startswith(b"\xef\xbb\xbf"), "byte order mark written"
    assert re.search(rb"(?<!\r)\n", data) is None, f"bare LF in {data[:200]!r}"
    assert re.search(rb"\r(?!\n)", data) is None, f"bare CR in {data[:200]!r}"
    return data.decode("utf-8").split("\r\n")


@pytest.fixture(scope="session")
def listing(endpointctl):
    run = endpointctl("get", "--format", "JSON")
    assert run.status == 0, run.err
    records = json.loads("\n".join(lines(run.stdout)))
    assert records, "Wine reported no endpoints"
    return records


def active(listing, flow):
    return [r for r in listing if r["Flow"] == flow and r["Active"]]


def default_of(listing, flow, role):
    return next(r for r in listing if r["Flow"] == flow and r[f"Default{role}"])


def test_listing_is_what_the_sound_server_offers(listing, pulse):
    assert [int(r["Index"]) for r in listing] == list(range(len(listing)))
    for record in listing:
        match = ID_PATTERN.fullmatch(record["ID"])
        assert match, record["ID"]
        assert match.group(1) == {"Render": "0", "Capture": "1"}[record["Flow"]]
        assert record["ID"].endswith("." + record["Guid"])
    # Every sink is a render endpoint, every source (monitors included) a
    # capture endpoint, with the server's description as its name.
    render_names = {r["Name"] for r in active(listing, "Render")}
    capture_names = {r["Name"] for r in active(listing, "Capture")}
    assert set(pulse.descriptions("sinks").values()) <= render_names
    assert set(pulse.descriptions("sources").values()) <= capture_names
    assert set(SINKS.values()) <= render_names and set(SOURCES.values()) <= capture_names


def names_multiline(text_lines):
    return [line.split(" : ", 1)[1] for line in text_lines if line.startswith("Name ")]


def names_csv(text_lines):
    rows = list(csv.reader(io.StringIO("\n".join(text_lines))))
    column = rows[0].index("Name")
    return [row[column] for row in rows[1:] if row]


def names_json(text_lines):
    return [record["Name"] for record in json.loads("\n".join(text_lines))]


def names_raw(text_lines):
    return [line for line in text_lines if line]


@pytest.mark.parametrize(
    "args, parse",
    [
        pytest.param([], names_multiline, id="Multiline-default"),
        pytest.param(["--format", "Raw", "--fields", "Name"], names_raw, id="Raw"),
        pytest.param(["--format", "CSV"], names_csv, id="CSV"),
        pytest.param(["--format", "JSON"], names_json, id="JSON"),
    ],
)
def test_each_format_gives_every_name_in_utf8(endpointctl, listing, args, parse):
    run = endpointctl("get", *args)
    assert run.status == 0, run.err
    assert parse(lines(run.stdout)) == [r["Name"] for r in listing]
    assert run.stderr == b""


@pytest.mark.parametrize("role", ROLES)
@pytest.mark.parametrize("flow", FLOWS)
def test_default_endpoint(endpointctl, listing, flow, role):
    run = endpointctl("get", "--default", "--flow", flow, "--role", role, "--format", "JSON")
    assert run.status == 0, run.err
    record = json.loads("\n".join(lines(run.stdout)))
    assert record["ID"] == default_of(listing, flow, role)["ID"]
    assert record[f"Default{role}"] is True and record["Flow"] == flow


def _first_named(listing, text):
    return next(r for r in listing if text in r["Name"])


@pytest.mark.parametrize(
    "make_args, expected",
    [
        pytest.param(lambda l: ["--id", l[-1]["ID"]], lambda l: l[-1], id="id"),
        pytest.param(lambda l: ["--name", "Ärger"], lambda l: _first_named(l, "Ärger"), id="name-latin"),
        pytest.param(lambda l: ["--name", "Привет"], lambda l: _first_named(l, "Привет"), id="name-cyrillic"),
        pytest.param(lambda l: ["--name", '"Main",'], lambda l: _first_named(l, '"Main",'), id="name-quote-comma"),
        pytest.param(lambda l: ["--index", str(len(l) - 1)], lambda l: l[-1], id="index-last"),
        pytest.param(lambda l: ["--index", "0"], lambda l: l[0], id="index-first"),
    ],
)
def test_selector_finds_one_record(endpointctl, listing, make_args, expected):
    run = endpointctl("get", "--format", "JSON", *make_args(listing))
    assert run.status == 0, run.err
    assert json.loads("\n".join(lines(run.stdout)))["ID"] == expected(listing)["ID"]


@pytest.mark.parametrize(
    "make_args, status",
    [
        pytest.param(lambda l: ["--index", str(len(l))], 11, id="index-past-end"),
        pytest.param(lambda l: ["--id", l[0]["ID"].lower()], 13, id="id-other-case"),
        pytest.param(lambda l: ["--id", "{0.0.0.00000000}.{no-such-endpoint}"], 13, id="id-unknown"),
        pytest.param(lambda l: ["--name", "Ärgernis"], 13, id="name-unknown"),
    ],
)
def test_selector_finding_nothing(endpointctl, listing, make_args, status):
    run = endpointctl("get", *make_args(listing))
    assert (run.status, run.stdout, run.stderr) == (status, b"", b"")


@pytest.mark.parametrize(
    "args, status",
    [
        pytest.param([], 106, id="no-subcommand"),
        pytest.param(["get", "--flow", "Ärger"], 105, id="flow-outside-table"),
        pytest.param(["get", "--default"], 107, id="default-without-flow"),
        pytest.param(["get", "--bogus"], 109, id="unknown-option"),
        pytest.param(["setvisibility", "--id", "x", "--visible", "maybe"], 104, id="visible-not-boolean"),
    ],
)
def test_usage_errors(endpointctl, wine, args, status):
    wine.clear_trace()
    run = endpointctl(*args)
    assert run.status == status
    err = lines(run.stderr)
    assert err[-2:] == ["Run with --help for more information.", ""]
    assert run.stdout == b""
    assert wine.trace() == "12"


def test_usage_error_echoes_argument_in_utf8(endpointctl):
    err = "\n".join(lines(endpointctl("get", "--flow", "Ärger").stderr))
    assert "Ärger" in err


def test_help(endpointctl):
    run = endpointctl("--help")
    assert run.status == 0
    out = lines(run.stdout)
    assert out[0] == "A tool for getting Windows CoreAudio devices information and setting default audio device."
    text = "\n".join(out)
    assert re.search(r"Usage: endpointctl \[OPTIONS\] SUBCOMMAND", text), text
    listed = re.findall(r"^  (get|setdefault|setvisibility)\b", text, re.MULTILINE)
    assert listed == ["get", "setdefault", "setvisibility"], text


def test_exit_codes_keep_all_32_bits(programs, wine, listing):
    """Wine has no endpoint-policy classes: creating one fails with
    REGDB_E_CLASSNOTREG, which reaches the caller whole."""
    exe = programs["endpointctl"]
    render = active(listing, "Render")[0]["ID"]
    capture = active(listing, "Capture")[0]["ID"]
    cases = [
        (["setdefault", "--id", render, "--role", "Console"], REGDB_E_CLASSNOTREG, "201"),
        (["setdefault", "--id", capture, "--flow", "Capture", "--role", "Communications"], REGDB_E_CLASSNOTREG, "201"),
        (["setvisibility", "--id", render, "--visible", "false"], REGDB_E_CLASSNOTREG, "92"),
        (["setvisibility", "--id", capture, "--visible", "true"], REGDB_E_CLASSNOTREG, "92"),
        (["get", "--index", "0"], 0, "50"),
        ([], 106, "12"),
    ]
    for args, status, trace in cases:
        wine.clear_trace()
        assert wine.status32(exe, *args)[0] == status, args
        assert wine.trace() == trace, args


@pytest.mark.parametrize(
    "args, status",
    [
        pytest.param(["setdefault", "--id", "{0.0.0.00000000}.{Ärger}"], 20, id="setdefault"),
        pytest.param(["setvisibility", "--id", "{0.0.0.00000000}.{Ärger}", "--visible", "true"], 30,
                     id="setvisibility"),
    ],
)
def test_policy_command_with_unknown_id(endpointctl, args, status):
    run = endpointctl(*args)
    assert run.status == status
    assert lines(run.stderr) == ["ERROR: Device with ID '{0.0.0.00000000}.{Ärger}' not found.", ""]


def test_setdefault_looks_only_at_the_chosen_flow(endpointctl, listing):
    capture = active(listing, "Capture")[0]["ID"]
    run = endpointctl("setdefault", "--id", capture)  # flow defaults to Render
    assert run.status == 20
    assert lines(run.stderr) == [f"ERROR: Device with ID '{capture}' not found.", ""]


def test_endpoint_no_longer_present(endpointctl, wine, retired):
    """A sink that went away stays known to Wine as not present."""
    run = endpointctl("get", "--states", "NotPresent", "--format", "JSON")
    assert run.status == 0, run.err
    records = json.loads("\n".join(lines(run.stdout)))
    record = next(r for r in records if r["Name"] == retired)
    assert record["NotPresent"] and not record["Active"]
    assert all(r["Name"] != retired for r in json.loads(
        "\n".join(lines(endpointctl("get", "--states", "Active", "--format", "JSON").stdout))))
    # Not active: its state is the exit code, and no 200-range checkpoint.
    wine.clear_trace()
    run = endpointctl("setdefault", "--id", record["ID"])
    assert (run.status, run.stderr) == (4, b"")
    assert wine.trace() == "81"


def test_without_sound_server(programs, wine):
    """No server: Wine's Core Audio cannot make its enumerator at all."""
    wine.clear_trace()
    status, out = wine.status32(programs["endpointctl"], "get",
                                env={**wine.env, "PULSE_SERVER": f"unix:{wine.prefix}/no-server"})
    assert status < 0  # an HRESULT failure, whole
    assert out == ""
    assert wine.trace() == "35"


def _prepare_temp(tmp_path, kind):
    if kind == "directory":
        path = tmp_path / "temp"
        path.mkdir()
    elif kind == "missing":
        path = tmp_path / "missing"
    elif kind == "file":
        path = tmp_path / "a-file"
        path.write_bytes(b"keep")
    else:  # a directory whose name does not fit GetTempPathW's 261 characters
        path = tmp_path
        for part in "abc":
            path = path / (part * 90)
        path.mkdir(parents=True)
    return path


@pytest.mark.parametrize("kind", ["directory", "missing", "file", "too-long"])
def test_trace_goes_to_the_temporary_directory_or_nowhere(programs, wine, tmp_path, kind):
    """The trace follows TMP; without a usable directory the run goes on
    untraced."""
    temp = _prepare_temp(tmp_path, kind)
    before = sorted(tmp_path.rglob("*"))
    wine.clear_trace()
    # One word, so that no space slips into the value that cmd's set takes.
    setting = f"TMP={windows_path(temp)}&{windows_path(programs['endpointctl'])}"
    assert " " not in setting
    status, out, err = run_cmd(["set", setting, "get", "--index", "0", "--format", "Raw", "--fields", "Name"],
                               wine.env)
    assert (status, err) == (0, b""), err
    assert lines(out)[0] != ""
    assert wine.trace() is None  # the usual directory was not used either
    if kind == "directory":
        assert (temp / TRACE_FILE).read_text() == "50"
    else:
        assert sorted(tmp_path.rglob("*")) == before
        if kind == "file":
            assert temp.read_bytes() == b"keep"


def test_trace_replaces_longer_content_and_refuses_a_hard_link(endpointctl, wine, tmp_path):
    trace = wine.temp_dir / TRACE_FILE
    wine.clear_trace()
    trace.write_text("123456789\n")
    assert endpointctl("get", "--index", "0").status == 0
    assert wine.trace() == "50"
    # A hard link planted under the trace's name keeps its target untouched.
    victim = tmp_path / "victim"
    victim.write_text("keep me")
    wine.clear_trace()
    os.link(victim, trace)
    try:
        assert endpointctl("get", "--index", "0").status == 0
        assert victim.read_text() == "keep me"
    finally:
        wine.clear_trace()


# --- a console, as a person at a terminal sees it ---------------------------

ESCAPES = re.compile(r"\x1b\[[0-9;?]*[A-Za-z]")


def run_on_terminal(wine, program, *args):
    """Runs the program with a terminal as its standard streams, so that Wine
    gives it a console, and returns the text that reached the terminal."""
    master, slave = pty.openpty()
    process = subprocess.Popen(["wine", str(program), *args], env=wine.env,
                               stdin=slave, stdout=slave, stderr=slave, close_fds=True)
    os.close(slave)
    output = b""
    deadline = time.monotonic() + WINE_TIMEOUT
    try:
        while time.monotonic() < deadline:
            ready, _, _ = select.select([master], [], [], 0.2)
            if ready:
                try:
                    chunk = os.read(master, 65536)
                except OSError:  # the terminal closed with the last process
                    break
                if not chunk:
                    break
                output += chunk
            elif process.poll() is not None:
                break
        process.wait(timeout=max(1, deadline - time.monotonic()))
    finally:
        if process.poll() is None:
            process.kill()
        os.close(master)
    # Wine's console writes a cursor move for a space.
    text = output.decode("utf-8", "replace").replace("\x1b[K\x1b[1C", " ")
    return process.returncode, ESCAPES.sub("", text)


@pytest.mark.parametrize(
    "args, expected",
    [
        pytest.param(["get", "--name", "Ärger", "--format", "Raw", "--fields", "Name"], SOURCES["mic"],
                     id="wide-output"),
        pytest.param(["get", "--flow", "Привет"], "--flow: Check Привет value in", id="library-error"),
    ],
)
def test_console_shows_every_character(programs, wine, args, expected):
    status, text = run_on_terminal(wine, programs["endpointctl"], *args)
    assert expected in text, text
    assert "\ufffd" not in text and "Ã" not in text and "Ð" not in text, text
