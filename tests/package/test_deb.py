"""The Debian package: its name and control fields, its files, lintian's
verdict, and the installed programs at work."""
import json
import os
import shutil
import subprocess

import pytest
from conftest import REPO_ROOT, run_tool
from pulse_server import PulseServer

EXPECTED_FILES = {
    "usr/bin/endpointctl",
    "usr/bin/endpointctl-sim",
    "usr/bin/orvane",
    "usr/share/man/man1/endpointctl.1.gz",
    "usr/share/man/man1/endpointctl-sim.1.gz",
    "usr/share/man/man1/orvane.1.gz",
    "usr/share/bash-completion/completions/endpointctl",
    "usr/share/bash-completion/completions/endpointctl-sim",
    "usr/share/endpointctl/demo-machine.json",
    "usr/share/doc/endpointctl/copyright",
    "usr/share/doc/endpointctl/changelog.gz",
}


def control_field(deb, name):
    return run_tool("dpkg-deb", "--field", str(deb), name).stdout.strip()


def test_name_and_version_come_from_the_project_version(deb, version):
    assert deb.name == f"endpointctl_{version}_amd64.deb"
    assert control_field(deb, "Version") == version
    assert control_field(deb, "Package") == "endpointctl"


def test_released_under_the_mit_licence_by_its_developers(deb, deb_root):
    assert control_field(deb, "Maintainer").startswith("endpointctl developers <")
    copyright_text = (deb_root / "usr/share/doc/endpointctl/copyright").read_text()
    assert "Copyright: 2026 endpointctl developers\nLicense: Expat\n" in copyright_text
    # The licence text is the one at the top of the repository, word for word.
    licence = (REPO_ROOT / "LICENSE").read_text().split("\n\n", 2)[2]
    packaged = copyright_text.split("License: Expat\n", 2)[2]
    as_words = lambda text: " ".join(text.replace("\n .\n", " ").split())
    assert as_words(packaged) == as_words(licence)


def test_dependencies_are_those_the_programs_link(deb, deb_root):
    """shlibdeps reads them from the binaries: each library the programs
    link is there with the version the build needs."""
    depends = control_field(deb, "Depends")
    packages = {item.split()[0] for item in depends.split(",")}
    assert {"libc6", "libstdc++6", "libpulse0"} <= packages, depends
    assert "(>=" in depends, f"no version constraints: written by hand? {depends}"
    linked = run_tool("ldd", str(deb_root / "usr/bin/endpointctl")).stdout
    assert "libpulse.so.0" in linked


def test_holds_the_programs_pages_completion_and_demo_machine(deb_root):
    files = {str(p.relative_to(deb_root)) for p in deb_root.rglob("*") if not p.is_dir()}
    assert files == EXPECTED_FILES
    for link in ("usr/share/man/man1/endpointctl-sim.1.gz", "usr/share/bash-completion/completions/endpointctl-sim"):
        path = deb_root / link
        assert path.is_symlink() and path.resolve().exists(), f"{link} does not lead to its target"


def test_cmake_install_lays_out_the_same_files(installed, deb_root):
    ours = {str(p.relative_to(installed)) for p in installed.rglob("*") if not p.is_dir()}
    theirs = {name.removeprefix("usr/") for name in EXPECTED_FILES}
    assert ours == theirs


def test_lintian_finds_no_error(deb):
    if shutil.which("lintian") is None:
        pytest.fail("lintian is not installed: scripts/setup.sh installs it")
    done = subprocess.run(["lintian", "--no-tag-display-limit", str(deb)], capture_output=True, text=True,
                          timeout=300)
    errors = [line for line in done.stdout.splitlines() if line.startswith("E:")]
    assert errors == [], done.stdout
    assert done.returncode == 0, done.stdout + done.stderr


def test_installed_help_runs(deb_root):
    done = subprocess.run([str(deb_root / "usr/bin/endpointctl"), "get", "--help"], capture_output=True, text=True,
                          timeout=30)
    assert done.returncode == 0, done.stderr
    assert done.stdout.startswith("Get audio devices information\nUsage: endpointctl get [OPTIONS]")


def test_installed_endpointctl_lists_the_servers_devices(deb_root):
    with PulseServer() as pulse:
        pulse.add_sink("packaged_speakers", "Packaged Speakers")
        pulse.add_source("packaged_microphone", "Packaged Microphone")
        pulse.set_default_sink("packaged_speakers")
        done = subprocess.run(
            [str(deb_root / "usr/bin/endpointctl"), "get", "--default", "--flow", "Render", "--fields", "ID,Name",
             "--format", "JSON"],
            capture_output=True, text=True, timeout=30, env={**os.environ, **pulse.env})
    assert done.returncode == 0, done.stderr
    assert json.loads(done.stdout) == {"ID": "packaged_speakers", "Name": "Packaged Speakers"}


def test_installed_simulator_runs_the_installed_demo_machine(deb_root, tmp_path):
    machine = deb_root / "usr/share/endpointctl/demo-machine.json"
    done = subprocess.run([str(deb_root / "usr/bin/endpointctl-sim"), "get", "--format", "JSON"], capture_output=True,
                          text=True, timeout=30,
                          env={"PATH": os.environ["PATH"], "TMPDIR": str(tmp_path), "ENDPOINTCTL_SIM": str(machine)})
    assert done.returncode == 0, done.stderr
    assert len(json.loads(done.stdout)) == len(json.loads(machine.read_text())["endpoints"])
