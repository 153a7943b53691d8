#!/usr/bin/env bash
# Builds both packages into one folder: the Debian package from the native
# build and the Windows zip from the Windows build, each made by CPack.
# ENDPOINTCTL_SKIP_WINDOWS=1 makes the Debian package only.
# Usage: scripts/package.sh [OUTPUT_DIR]   (default: ./build-packages)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
output="$(realpath -m -- "${1:-$root/build-packages}")"
native="${ENDPOINTCTL_BUILD:-$root/build}"
windows="${ENDPOINTCTL_WINDOWS_BUILD:-$root/build-windows}"
mkdir -p "$output"

"$root/scripts/build.sh" "$native"
(cd "$native" && cpack -G DEB -B "$output" >/dev/null)

if [[ "${ENDPOINTCTL_SKIP_WINDOWS:-0}" != 1 ]]; then
  "$root/scripts/build-windows.sh" "$windows"
  (cd "$windows" && cpack -G ZIP -B "$output" >/dev/null)
fi

# CPack's working folder is of no use once the packages are made.
rm -rf "$output/_CPack_Packages"
# Without the Windows build there is no zip, and that is no failure.
shopt -s nullglob
for package in "$output"/*.deb "$output"/*.zip; do
  echo "package: $package"
done
