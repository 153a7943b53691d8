"""The installed manual pages: they render without a warning, and the page
of endpointctl names every subcommand, option and value that the program's
--help shows, so that the two cannot drift apart."""
import gzip
import os
import re
import subprocess

import pytest
from help_text import options, subcommands

PAGES = ["endpointctl", "endpointctl-sim", "orvane"]


def page_path(installed, name):
    return installed / "share/man/man1" / f"{name}.1.gz"


def rendered(installed, name):
    """The page as `man` shows it on an 80-column terminal, as plain text."""
    done = subprocess.run(["man", "-l", str(page_path(installed, name))], capture_output=True, text=True, timeout=60,
                          env={**os.environ, "MANWIDTH": "80", "MAN_KEEP_FORMATTING": "", "MANPAGER": "cat",
                               "PAGER": "cat", "LANG": "C.UTF-8"})
    assert done.returncode == 0, done.stderr
    assert done.stderr == "", done.stderr
    return done.stdout


@pytest.mark.parametrize("name", PAGES)
def test_groff_reports_no_warning(installed, name, tmp_path):
    source = tmp_path / f"{name}.1"
    source.write_bytes(gzip.decompress(page_path(installed, name).read_bytes()))
    done = subprocess.run(["groff", "-ww", "-man", "-Tutf8", "-z", str(source)], capture_output=True, text=True,
                          timeout=60)
    assert (done.returncode, done.stderr) == (0, "")


@pytest.mark.parametrize("name", PAGES)
def test_man_renders_it_without_a_warning(installed, name):
    text = rendered(installed, name)
    assert text.splitlines()[0].split()[0] == f"{name.removesuffix('-sim').upper()}(1)"
    assert "\nNAME\n" in text and "\nEXIT STATUS\n" in text


def appears(word, text):
    return re.search(r"(?<![\w-])" + re.escape(word) + r"(?![\w-])", text) is not None


def test_endpointctl_page_names_every_subcommand_option_and_value(installed):
    program = str(installed / "bin/endpointctl")
    text = rendered(installed, "endpointctl")
    missing = []
    for option in options(program):
        if not appears(option, text):
            missing.append(f"endpointctl {option}")
    for subcommand in subcommands(program):
        if not re.search(rf"^   {subcommand}$", text, re.MULTILINE):
            missing.append(f"the section of {subcommand}")
        for option, names in options(program, subcommand).items():
            if not appears(option, text):
                missing.append(f"{subcommand} {option}")
            missing += [f"{subcommand} {option} {name}" for name in names if not appears(name, text)]
    assert missing == [], "the manual page does not mention: " + ", ".join(missing)
