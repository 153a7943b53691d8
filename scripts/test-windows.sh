#!/usr/bin/env bash
# Builds the Windows programs (warnings as errors) and runs their tests under
# Wine, against a private PulseAudio server with virtual devices. A set-up or
# build that fails fails the run, and so does a test that finds no Windows
# build or no Wine: ENDPOINTCTL_SKIP_WINDOWS=1 is the one way past them, and
# the run then says that it skipped Windows.
# Usage: scripts/test-windows.sh [pytest arguments...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ENDPOINTCTL_WINDOWS_BUILD:-$root/build-windows}"
compiler=x86_64-w64-mingw32-g++-posix

die() {
  echo "test-windows: $*; ENDPOINTCTL_SKIP_WINDOWS=1 skips the Windows build and its tests" >&2
  exit 1
}

if [[ "${ENDPOINTCTL_SKIP_WINDOWS:-0}" == 1 ]]; then
  echo "test-windows: SKIPPED: ENDPOINTCTL_SKIP_WINDOWS=1, so the Windows programs were neither built nor tested" >&2
  exit 0
fi

if ! command -v "$compiler" >/dev/null; then
  bash "$root/scripts/setup-windows.sh" || die "the Windows set-up failed"
fi
command -v "$compiler" >/dev/null || die "no cross compiler ($compiler) after the Windows set-up"
bash "$root/scripts/build-windows.sh" "$build" -DENDPOINTCTL_WERROR=ON || die "the Windows build failed"
ENDPOINTCTL_WINDOWS_REQUIRED=1 ENDPOINTCTL_WINDOWS_BUILD="$build" REPO_ROOT="$root" \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider "$root/tests/windows" "$@"
