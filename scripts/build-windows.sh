#!/usr/bin/env bash
# Builds endpointctl.exe and orvane.exe for 64-bit Windows, statically linked,
# into build-windows/ (or BUILD_DIR). Runs the Windows set-up first when the
# cross compiler or PortAudio for Windows is missing.
# Usage: scripts/build-windows.sh [BUILD_DIR] [extra CMake arguments...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build-windows}"
shift || true
cache="${ENDPOINTCTL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/endpointctl}"

if ! command -v x86_64-w64-mingw32-g++-posix >/dev/null ||
   [[ ! -f "$cache/portaudio-windows/current/lib/libportaudio.a" ]]; then
  "$root/scripts/setup-windows.sh"
fi

cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_RUNTIME_OUTPUT_DIRECTORY="$build" \
  -DPORTAUDIO_WINDOWS_ROOT="$cache/portaudio-windows/current" \
  "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
echo "build-windows: $build/endpointctl.exe $build/orvane.exe"
