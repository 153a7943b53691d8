"""The Windows zip that CPack makes from the Windows build: the two
programs, a README with CR LF line ends and the licences of what is linked
in. The programs from the zip do their job."""
import pathlib
import re
import subprocess
import zipfile

import pytest
from conftest import REPO_ROOT, windows_path

LICENCES = {
    "LICENSE.txt": "Copyright (c) 2026 endpointctl developers",
    "LICENSE-PortAudio.txt": "PortAudio",
    "LICENSE-mingw-w64.txt": "mingw-w64",
    "LICENSE-GCC-runtime.txt": "GCC RUNTIME LIBRARY EXCEPTION",
}


@pytest.fixture(scope="session")
def version():
    """The release with the checkout's distance from it (cmake/PackageVersion.cmake)."""
    match = re.search(r"project\(\s*endpointctl\s+VERSION\s+([0-9.]+)", (REPO_ROOT / "CMakeLists.txt").read_text())
    assert match, "no project(endpointctl VERSION ...) in CMakeLists.txt"
    done = subprocess.run(["cmake", f"-DSOURCE_DIR={REPO_ROOT}", f"-DRELEASE={match.group(1)}", "-P",
                           str(REPO_ROOT / "cmake" / "PackageVersion.cmake")], capture_output=True, text=True,
                          timeout=60)
    assert done.returncode == 0, done.stderr
    return done.stdout.strip()


@pytest.fixture(scope="session")
def zip_path(programs, tmp_path_factory):
    output = tmp_path_factory.mktemp("zip")
    done = subprocess.run(["cpack", "-G", "ZIP", "-B", str(output)], cwd=programs["endpointctl"].parent,
                          capture_output=True, text=True, timeout=300)
    assert done.returncode == 0, done.stdout + done.stderr
    archives = list(output.glob("*.zip"))
    assert len(archives) == 1, archives
    return archives[0]


def test_holds_the_programs_readme_and_licences(zip_path, version):
    assert zip_path.name == f"endpointctl-{version}-win64.zip"
    folder = zip_path.stem
    with zipfile.ZipFile(zip_path) as archive:
        names = {name for name in archive.namelist() if not name.endswith("/")}
        assert names == {f"{folder}/{name}" for name in
                         ["endpointctl.exe", "orvane.exe", "README.txt", *LICENCES]}
        for name, mark in LICENCES.items():
            text = archive.read(f"{folder}/{name}").decode("utf-8")
            assert mark in text, name
        readme = archive.read(f"{folder}/README.txt")
    assert readme.count(b"\n") > 20 and readme.count(b"\n") == readme.count(b"\r\n"), "README.txt is not CR LF"
    assert f"endpointctl {version}".encode() in readme


def test_programs_from_the_zip_do_their_job(zip_path, wine, pulse, tmp_path):
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(tmp_path)
    folder = tmp_path / zip_path.stem
    names = []
    for flow in ("Capture", "Render"):
        run = wine.run(folder / "endpointctl.exe", "get", "--default", "--flow", flow, "--fields", "Name",
                       "--format", "Raw")
        assert run.status == 0, run.err
        names.append(run.stdout)
    target = tmp_path / "defaults.txt"
    assert wine.status32(folder / "orvane.exe", windows_path(target))[0] == 0
    assert target.read_bytes() == names[0] + b"\r\n" + names[1]
