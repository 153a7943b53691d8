#!/usr/bin/env bash
# Builds PortAudio for Windows from an unpacked portaudio19 source tree into
# the cache, once per source version and build description; a finished build
# is reused.
# Usage: build-portaudio.sh SOURCE_DIR VERSION
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
cache="${ENDPOINTCTL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/endpointctl}"
source_dir="$1"
version="$2"

project="$root/cmake/portaudio-windows"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
# A change to our build description or toolchain gives a new folder.
key="$(cat "$project"/* "$toolchain" | sha256sum | cut -c1-12)"
prefix="$cache/portaudio-windows/$version-$key"

if [[ -f "$prefix/.complete" ]]; then
  echo "setup-windows: PortAudio $version for Windows is in $prefix"
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
cmake -S "$project" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DPORTAUDIO_SOURCE_DIR="$source_dir" \
  -DCMAKE_INSTALL_PREFIX="$prefix" >/dev/null
cmake --build "$work" --parallel "$(nproc)" >/dev/null
cmake --install "$work" >/dev/null
touch "$prefix/.complete"
ln -sfn "$prefix" "$cache/portaudio-windows/current"
echo "setup-windows: built PortAudio $version for Windows into $prefix"
