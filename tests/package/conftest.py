"""The installation as users get it: `cmake --install` into a scratch
folder, and the Debian package that CPack makes from the same build,
unpacked with dpkg -x. Both come from the build folder that ctest runs in."""
import os
import pathlib
import re
import subprocess
import sys

import pytest

REPO_ROOT = pathlib.Path(os.environ.get("REPO_ROOT") or pathlib.Path(__file__).resolve().parents[2])
sys.path.insert(0, str(REPO_ROOT / "tests" / "support"))

TOOL_TIMEOUT = 300


def build_dir():
    path = os.environ.get("ENDPOINTCTL_BUILD_DIR")
    if not path:
        pytest.fail("ENDPOINTCTL_BUILD_DIR is not set; run the suite through ctest")
    return pathlib.Path(path)


def release():
    """The release, as project() in the top-level CMakeLists.txt names it."""
    match = re.search(r"project\(\s*endpointctl\s+VERSION\s+([0-9.]+)", (REPO_ROOT / "CMakeLists.txt").read_text())
    assert match, "no project(endpointctl VERSION ...) in CMakeLists.txt"
    return match.group(1)


def package_version(source_dir, release_text):
    """What cmake/PackageVersion.cmake makes of the checkout at `source_dir`."""
    return run_tool("cmake", f"-DSOURCE_DIR={source_dir}", f"-DRELEASE={release_text}", "-P",
                    str(REPO_ROOT / "cmake" / "PackageVersion.cmake")).stdout.strip()


def run_tool(*args, **kwargs):
    done = subprocess.run(args, capture_output=True, text=True, timeout=TOOL_TIMEOUT, **kwargs)
    assert done.returncode == 0, f"{args[0]} failed:\n{done.stdout}\n{done.stderr}"
    return done


@pytest.fixture(scope="session")
def version():
    """The version the build carries: the release, and for a checkout how far
    it is from it (cmake/PackageVersion.cmake) when the build was configured,
    which a commit since has not changed yet."""
    text = (build_dir() / "CPackConfig.cmake").read_text()
    match = re.search(r'set\(CPACK_PACKAGE_VERSION "([^"]+)"\)', text)
    assert match, "no CPACK_PACKAGE_VERSION in CPackConfig.cmake"
    configured = match.group(1)
    assert re.fullmatch(re.escape(release()) + r"([~+]git[0-9]+\.g[0-9a-f]{12})?", configured), configured
    return configured


@pytest.fixture(scope="session")
def installed(tmp_path_factory):
    """The prefix of `cmake --install BUILD --prefix PREFIX`."""
    prefix = tmp_path_factory.mktemp("install") / "usr" / "local"
    run_tool("cmake", "--install", str(build_dir()), "--prefix", str(prefix))
    return prefix


@pytest.fixture(scope="session")
def deb(tmp_path_factory):
    """The Debian package, made by CPack from the build folder."""
    output = tmp_path_factory.mktemp("deb")
    run_tool("cpack", "-G", "DEB", "-B", str(output), cwd=build_dir())
    packages = list(output.glob("*.deb"))
    assert len(packages) == 1, packages
    return packages[0]


@pytest.fixture(scope="session")
def deb_root(deb, tmp_path_factory):
    """The package's files, unpacked into a scratch root with dpkg -x."""
    root = tmp_path_factory.mktemp("deb-root")
    run_tool("dpkg", "-x", str(deb), str(root))
    return root
