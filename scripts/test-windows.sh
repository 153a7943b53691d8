#!/usr/bin/env bash
# Builds the Windows programs (warnings as errors) and runs their tests under
# Wine, against a private PulseAudio server with virtual devices.
# Usage: scripts/test-windows.sh [pytest arguments...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ENDPOINTCTL_WINDOWS_BUILD:-$root/build-windows}"

"$root/scripts/build-windows.sh" "$build" -DENDPOINTCTL_WERROR=ON
ENDPOINTCTL_WINDOWS_BUILD="$build" REPO_ROOT="$root" \
  /usr/bin/python3 -m pytest -q -p no:cacheprovider "$root/tests/windows" "$@"
