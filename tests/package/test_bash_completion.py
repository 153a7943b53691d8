"""The installed bash completion, driven the way bash drives it: the
function that `complete -p` names is called with COMP_WORDS and COMP_CWORD
set, and COMPREPLY is read back. Its subcommands, options and names are
checked against the program's own --help."""
import json
import os
import shutil
import subprocess

import pytest
from help_text import options, subcommands

# Prints what `complete -p` says for each command named in $1 (a
# space-separated list), one per line; then, when words follow, calls the
# completion function of the first word's command with those words as
# COMP_WORDS and the cursor on the last one, and prints the options it asked
# readline for (compopt) on one line, then each word of COMPREPLY as the
# shell reads it back when it is inserted, each ended by a NUL.
DRIVER = r'''
source "$COMPLETION" || exit 90
for command in $1; do complete -p "$command" || exit 91; done
shift
(($#)) || exit 0
registration=$(complete -p "$(basename "$1")")
function=${registration#*-F }
function=${function%% *}
COMP_WORDS=("$@")
COMP_CWORD=$(($# - 1))
COMP_LINE="$*"
COMP_POINT=${#COMP_LINE}
COMPREPLY=()
compopt_asked=
compopt() { compopt_asked+="$* "; }
"$function" "$(basename "$1")" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
echo "--"
echo "$compopt_asked"
for word in "${COMPREPLY[@]}"; do
    eval "inserted=$word"
    printf '%s\0' "$inserted"
done
'''


@pytest.fixture(scope="session")
def completion(installed):
    return installed / "share/bash-completion/completions/endpointctl"


@pytest.fixture
def complete(completion, installed, tmp_path):
    """complete(*words, env=None): the candidates for the last word."""

    def run(*words, env=None, program="endpointctl"):
        environment = {"PATH": f"{installed / 'bin'}:{os.environ['PATH']}", "COMPLETION": str(completion),
                       "HOME": str(tmp_path), "TMPDIR": str(tmp_path), **(env or {})}
        done = subprocess.run(["bash", "--norc", "--noprofile", "-c", DRIVER, "bash", "", program, *words],
                              capture_output=True, text=True, timeout=60, env=environment, cwd=tmp_path)
        assert done.returncode == 0, done.stderr
        assert done.stderr == "", done.stderr
        asked, inserted = done.stdout.split("--\n", 1)[1].split("\n", 1)
        # As file names, readline would add a "/" to an ID that names a
        # folder here, and show only what follows a "/" in the list.
        assert "filenames" not in asked
        return sorted(inserted.split("\0")[:-1])

    return run


def test_complete_p_names_one_function_for_both_programs(completion):
    done = subprocess.run(["bash", "--norc", "--noprofile", "-c", DRIVER, "bash", "endpointctl endpointctl-sim"],
                          capture_output=True, text=True, timeout=60, env={"COMPLETION": str(completion),
                                                                           "PATH": os.environ["PATH"]})
    assert done.returncode == 0, done.stderr
    assert done.stdout.splitlines() == ["complete -F _endpointctl endpointctl",
                                        "complete -F _endpointctl endpointctl-sim"]


def test_bash_completion_loads_it_on_demand(installed, tmp_path):
    """bash-completion finds it under each data directory by the program's
    name, endpointctl-sim included."""
    loader = "/usr/share/bash-completion/bash_completion"
    if not os.path.exists(loader):
        pytest.fail("bash-completion is not installed: scripts/setup.sh installs it")
    script = f'source {loader}; __load_completion endpointctl-sim && complete -p endpointctl-sim'
    done = subprocess.run(["bash", "--norc", "--noprofile", "-c", script], capture_output=True, text=True,
                          timeout=60, env={"PATH": f"{installed / 'bin'}:/usr/bin:/bin", "HOME": str(tmp_path),
                                           "XDG_DATA_DIRS": str(installed / "share")})
    assert done.stdout.strip() == "complete -F _endpointctl endpointctl-sim", done.stderr


CASES = {
    "subcommands": (["s"], ["sessions", "setdefault", "setvisibility"]),
    "subcommand after the help flag": (["-h", ""], ["get", "sessions", "setdefault", "setvisibility", "volume",
                                                    "watch"]),
    "top-level options": (["-"], ["--help", "-h"]),
    "get options by prefix": (["get", "--f"], ["--fields", "--flow", "--format"]),
    "setdefault flows have no All": (["setdefault", "--flow", ""], ["Capture", "Render"]),
    "get flows": (["get", "--default", "--flow", ""], ["All", "Capture", "Render"]),
    "roles by prefix": (["get", "--role", "Co"], ["Communications", "Console"]),
    "formats": (["get", "--format", ""], ["CSV", "JSON", "Multiline", "Raw"]),
    "format after =": (["get", "--format", "=", "J"], ["JSON"]),
    "value right after =": (["setdefault", "--role", "=", ""], ["Communications", "Console", "Multimedia"]),
    "states after a comma": (["get", "--states", "Active,Un"], ["Active,Unplugged"]),
    "fields after two commas": (["get", "--fields", "ID,Name,D"], ["ID,Name,Defaults", "ID,Name,Description"]),
    "a further list value": (["get", "--fields", "ID", "Gu"], ["Guid"]),
    "options after a list value": (["get", "--states", "Active", "--si"], ["--singlestate"]),
    "options after a flag": (["get", "--default", "--r"], ["--role"]),
    "visibility": (["setvisibility", "--id", "x", "--visible", ""], ["false", "true"]),
    "watch flows": (["watch", "--count", "1", "--flow", ""], ["All", "Capture", "Render"]),
    "cycle options": (["setdefault", "--among", "x", "--"], ["--among", "--flow", "--help", "--id", "--next",
                                                              "--previous", "--role"]),
    "no names for a name or index": (["get", "--name", ""], []),
    "volume options by prefix": (["volume", "--index", "0", "--t"], ["--toggle-mute"]),
    "volume fields": (["volume", "--fields", "Name,"], ["Name,All", "Name,Flow", "Name,ID", "Name,Index",
                                                       "Name,Muted", "Name,Name", "Name,Volume"]),
    "mute": (["volume", "--index", "0", "--mute", ""], ["false", "true"]),
    "no names for a level": (["volume", "--index", "0", "--set", ""], []),
    "a value is not a subcommand": (["--help", "get", "--flow", "Render", "--fo"], ["--format"]),
    "sessions options by prefix": (["sessions", "--process", "x", "--m"], ["--move-to", "--mute"]),
    "sessions fields": (["sessions", "--fields", "Process"], ["Process", "ProcessId"]),
    "sessions flows": (["sessions", "--flow", ""], ["All", "Capture", "Render"]),
}


@pytest.mark.parametrize("words,expected", CASES.values(), ids=CASES.keys())
def test_completes(complete, words, expected):
    assert complete(*words) == expected


def test_offers_every_subcommand_and_option_of_the_help(complete, installed):
    program = str(installed / "bin/endpointctl")
    assert complete("") == sorted(subcommands(program))
    for subcommand in subcommands(program):
        listed = options(program, subcommand)
        assert complete(subcommand, "-") == sorted(listed), subcommand
        for option, names in listed.items():
            if names:
                assert complete(subcommand, option, "") == sorted(names), f"{subcommand} {option}"


WINDOWS_ID = "{0.0.0.00000000}.{0000-0001}"
# Each candidate is checked as the shell reads it back once inserted: the ID
# itself, whatever it holds.
ENDPOINTS = [
    ("speakers", "Render"),
    (WINDOWS_ID, "Render"),
    ("mic one", "Capture"),
    ("microphone", "Capture"),
    ("$(touch ran)", "Capture"),
    ("`touch ran2`", "Capture"),
    ("line\none", "Capture"),
    ("paren) (x", "Capture"),
    ("folder/sub", "Capture"),
    ("quote ' \" \\ end\n", "Capture"),
]


@pytest.fixture
def machine(tmp_path):
    path = tmp_path / "machine.json"
    path.write_text(json.dumps({
        "endpoints": [{"id": i, "flow": f, "state": 1} for i, f in ENDPOINTS],
        "sessions": [{"id": "s-music", "endpoint": "speakers", "processId": 10, "process": "Music Player.exe"},
                     {"id": "s-music-2", "endpoint": WINDOWS_ID, "processId": 10, "process": "Music Player.exe"},
                     {"id": "s-rec", "endpoint": "mic one", "processId": 20, "process": "recorder"}]}))
    return {"ENDPOINTCTL_SIM": str(path)}


ID_CASES = {
    "get: every flow": (["get", "--id", "mic"], ["mic one", "microphone"]),
    "get: the flow given": (["get", "--flow", "Render", "--id", ""], ["speakers", WINDOWS_ID]),
    "setdefault: Render unless told": (["setdefault", "--id", ""], ["speakers", WINDOWS_ID]),
    "setdefault: the flow given": (["setdefault", "--flow", "Capture", "--id", ""],
                                   sorted(i for i, flow in ENDPOINTS if flow == "Capture")),
    "setvisibility: both flows": (["setvisibility", "--id", "s"], ["speakers"]),
    "volume: the flow given": (["volume", "--flow", "Capture", "--id", "m"], ["mic one", "microphone"]),
    "setdefault --among: after the last comma": (["setdefault", "--next", "--among", "speakers,{"],
                                                 ["speakers," + WINDOWS_ID]),
    "setdefault --among: the flow given": (["setdefault", "--flow", "Capture", "--among", "mic"],
                                           ["mic one", "microphone"]),
    "after =": (["setvisibility", "--id", "=", "{"], [WINDOWS_ID]),
    "inside quotes": (["get", "--id", "'mic "], ["mic one"]),
    "escaped by readline": (["get", "--id", r"\{0.0"], [WINDOWS_ID]),
    "sessions --process: each process once": (["sessions", "--process", ""], ["Music Player.exe", "recorder"]),
    "sessions --process: the flow given": (["sessions", "--flow", "Capture", "--process", ""], ["recorder"]),
    "sessions --id: the sessions'": (["sessions", "--id", "s-m"], ["s-music", "s-music-2"]),
    "sessions --move-to: endpoints": (["sessions", "--process", "x", "--move-to", "s"], ["speakers"]),
    "sessions --endpoint: the flow given": (["sessions", "--flow", "Capture", "--endpoint", "mic"],
                                            ["mic one", "microphone"]),
}


@pytest.mark.parametrize("words,expected", ID_CASES.values(), ids=ID_CASES.keys())
def test_completes_ids_that_the_program_lists(complete, machine, installed, words, expected):
    program = str(installed / "bin/endpointctl-sim")
    assert complete(*words, env=machine, program=program) == expected


HOSTILE_CASES = {
    "command substitution": ("$", ["$(touch ran)"]),
    "backticks": ("`", ["`touch ran2`"]),
    "a newline": ("line", ["line\none"]),
    "a closing parenthesis": ("paren", ["paren) (x"]),
    "a local folder's name": ("folder", ["folder/sub"]),
    "quotes, a backslash and a last newline": ("quote", ["quote ' \" \\ end\n"]),
}


@pytest.mark.parametrize("typed, expected", HOSTILE_CASES.values(), ids=HOSTILE_CASES.keys())
def test_each_inserted_id_reads_back_as_the_id_and_runs_nothing(complete, machine, installed, tmp_path, typed,
                                                                expected):
    (tmp_path / "folder" / "sub").mkdir(parents=True)
    program = str(installed / "bin/endpointctl-sim")
    assert complete("get", "--flow", "Capture", "--id", typed, env=machine, program=program) == expected
    assert not (tmp_path / "ran").exists() and not (tmp_path / "ran2").exists()


def test_no_ids_and_no_noise_when_the_program_fails(complete, installed):
    program = str(installed / "bin/endpointctl-sim")
    assert complete("get", "--id", "", env={"ENDPOINTCTL_SIM": "/nonexistent.json"}, program=program) == []
