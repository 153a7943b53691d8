"""The Windows programs stand alone: nothing to ship beside them."""
import re
import shutil
import subprocess

import pytest

from conftest import cannot_run

OBJDUMP = "x86_64-w64-mingw32-objdump"


def imported_dlls(program):
    if shutil.which(OBJDUMP) is None:
        cannot_run(f"{OBJDUMP} (mingw-w64 binutils) is not installed")
    dump = subprocess.run([OBJDUMP, "-p", str(program)], capture_output=True, text=True, check=True).stdout
    return re.findall(r"DLL Name: (\S+)", dump)


@pytest.mark.parametrize("name", ["endpointctl", "orvane"])
def test_imports_only_dlls_of_the_system(programs, wine, name):
    dlls = imported_dlls(programs[name])
    assert dlls, "no imports found: the dump format changed?"
    system32 = wine.prefix / "drive_c" / "windows" / "system32"
    present = {p.name.lower() for p in system32.iterdir()}
    foreign = [dll for dll in dlls if dll.lower() not in present or dll.lower().startswith("lib")]
    assert foreign == [], f"{name}.exe needs DLLs that Windows does not provide: {foreign}"


@pytest.mark.parametrize("name", ["endpointctl", "orvane"])
def test_is_a_64_bit_console_program(programs, name):
    if shutil.which(OBJDUMP) is None:
        cannot_run(f"{OBJDUMP} (mingw-w64 binutils) is not installed")
    dump = subprocess.run([OBJDUMP, "-p", str(programs[name])], capture_output=True, text=True, check=True).stdout
    assert "pei-x86-64" in dump
    assert re.search(r"Subsystem\s+00000003", dump), "not a console (CUI) program"


HOST_API_LISTER = r"""
#include <stdio.h>
#include <portaudio.h>
int main(void) {
    if (Pa_Initialize() != paNoError) return 1;
    for (PaHostApiIndex i = 0; i < Pa_GetHostApiCount(); ++i) printf("%s\n", Pa_GetHostApiInfo(i)->name);
    return Pa_Terminate() == paNoError ? 0 : 2;
}
"""


def test_portaudio_offers_mme_wasapi_and_wdm_ks_in_that_order(programs, wine, tmp_path):
    """The PortAudio that orvane links, as the build found it."""
    build = programs["orvane"].parent
    cache = (build / "CMakeCache.txt").read_text()
    root = re.search(r"^PORTAUDIO_WINDOWS_ROOT:PATH=(.*)$", cache, re.MULTILINE).group(1)
    source = tmp_path / "list.c"
    source.write_text(HOST_API_LISTER)
    exe = tmp_path / "list.exe"
    subprocess.run(["x86_64-w64-mingw32-gcc-posix", "-static", str(source), f"-I{root}/include",
                    f"{root}/lib/libportaudio.a", "-lwinmm", "-lole32", "-luuid", "-lsetupapi", "-lksuser",
                    "-o", str(exe)], check=True, capture_output=True)
    run = wine.run(exe)
    assert run.status == 0, run.err
    assert run.stdout == b"MME\r\nWindows WASAPI\r\nWindows WDM-KS\r\n"
