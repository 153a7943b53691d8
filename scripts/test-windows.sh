#!/usr/bin/env bash
# Builds the Windows programs (warnings as errors) and runs their tests under
# Wine, against a private PulseAudio server with virtual devices. Where the
# cross compiler cannot be installed the tests skip and say so.
# Usage: scripts/test-windows.sh [pytest arguments...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ENDPOINTCTL_WINDOWS_BUILD:-$root/build-windows}"
compiler=x86_64-w64-mingw32-g++-posix

if ! command -v "$compiler" >/dev/null; then
  "$root/scripts/setup-windows.sh" || echo "test-windows: the Windows set-up failed" >&2
fi
if command -v "$compiler" >/dev/null; then
  "$root/scripts/build-windows.sh" "$build" -DENDPOINTCTL_WERROR=ON
else
  # No stale programs from an earlier build: the tests skip instead.
  build="$root/build-windows-unavailable"
fi
ENDPOINTCTL_WINDOWS_BUILD="$build" REPO_ROOT="$root" \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider "$root/tests/windows" "$@"
