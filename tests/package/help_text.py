"""What the programs' own --help says: the subcommands, their options and
the names each option takes. The manual page and the bash completion are
checked against it, so that neither drifts from the program."""
import re
import subprocess

_OPTION_LINE = re.compile(r"^\s+((?:-\w,)?--[\w-]+)")
_NAMES = re.compile(r"\{([^{}]*->[^{}]*)\}")


def help_text(program, *subcommand):
    done = subprocess.run([program, *subcommand, "--help"], capture_output=True, text=True, timeout=30)
    assert done.returncode == 0, done.stderr
    return done.stdout


def subcommands(program):
    """The subcommands, in the order the help lists them. The section runs to
    the first empty line or the end; a description that wraps goes on in
    lines indented deeper than the names, and any other line is an error
    rather than the end of the list."""
    names = []
    lines = iter(help_text(program).splitlines())
    for line in lines:
        if line.startswith("Subcommands:"):
            break
    for line in lines:
        if not line.strip():
            break
        match = re.match(r"^  (\w+)(?:\s|$)", line)
        if match:
            names.append(match.group(1))
        else:
            assert re.match(r"^   \s*\S", line) and names, f"unexpected line in the subcommand list: {line!r}"
    assert names, "the help lists no subcommands"
    return names


def options(program, *subcommand):
    """{option: [names it takes]} for every option in the help; an option
    without a table of names maps to an empty list. "-h,--help" gives -h and
    --help."""
    found = {}
    for line in help_text(program, *subcommand).splitlines():
        match = _OPTION_LINE.match(line)
        if not match:
            continue
        table = _NAMES.search(line)
        names = [pair.split("->")[0] for pair in table.group(1).split(",")] if table else []
        for option in match.group(1).split(","):
            found[option] = names
    assert "--help" in found, "the help lists no options"
    return found
