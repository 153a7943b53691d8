#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the native
# build, the same under AddressSanitizer and UndefinedBehaviorSanitizer, each
# fuzz target for about a minute, and the Windows programs under Wine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/setup.sh

echo "== native build and tests"
scripts/build.sh "$root/build" -DENDPOINTCTL_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure

echo "== sanitizer build and tests"
scripts/build.sh "$root/build-asan" -DENDPOINTCTL_WERROR=ON -DENDPOINTCTL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir "$root/build-asan" --output-on-failure

echo "== fuzz targets, about a minute each"
for target in machine_loader json_parse command_line; do
  scripts/fuzz.sh "$target" 60
done

if [[ -x scripts/test-windows.sh ]]; then
  echo "== Windows build and tests under Wine"
  scripts/test-windows.sh
fi
