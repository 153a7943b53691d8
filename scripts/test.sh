#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test: the native
# build, the same under AddressSanitizer and UndefinedBehaviorSanitizer, each
# fuzz target for about a minute, and the Windows programs under Wine.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"

scripts/setup.sh

# A suite that fails is run a second time: now and then a private PipeWire
# server stops answering for seconds, which fails a test of the suites run
# against it. A suite that fails twice fails the run, and the log keeps
# every failure, the first included.
retry_once=(--repeat until-pass:2)

echo "== native build and tests"
scripts/build.sh "$root/build" -DENDPOINTCTL_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure "${retry_once[@]}"

echo "== sanitizer build and tests"
scripts/build.sh "$root/build-asan" -DENDPOINTCTL_WERROR=ON -DENDPOINTCTL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
ctest --test-dir "$root/build-asan" --output-on-failure "${retry_once[@]}"

echo "== fuzz targets, about a minute each"
for target in machine_loader json_parse command_line; do
  scripts/fuzz.sh "$target" 60
done

# Run through bash, so that a lost run bit cannot skip them; they fail the
# run unless ENDPOINTCTL_SKIP_WINDOWS=1, and then the last line says so.
echo "== Windows build and tests under Wine"
bash scripts/test-windows.sh
if [[ "${ENDPOINTCTL_SKIP_WINDOWS:-0}" == 1 ]]; then
  echo "== done, WITHOUT the Windows build and tests (ENDPOINTCTL_SKIP_WINDOWS=1)"
else
  echo "== done, Windows included"
fi
