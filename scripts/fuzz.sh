#!/usr/bin/env bash
# Builds one libFuzzer target (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-fuzz and runs it for SECONDS from its
# seed corpus. A crash, undefined behaviour, a leak or an input that takes
# more than a second fails the run; the input is kept in build-fuzz/artifacts.
# Usage: scripts/fuzz.sh TARGET SECONDS     (TARGET: machine_loader, json_parse, command_line)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${ENDPOINTCTL_FUZZ_BUILD:-$root/build-fuzz}"
target="${1:?usage: scripts/fuzz.sh TARGET SECONDS}"
seconds="${2:?usage: scripts/fuzz.sh TARGET SECONDS}"

case "$target" in
  machine_loader | json_parse) home=platform/sim ;;
  command_line) home=endpointctl/main ;;
  *) echo "fuzz.sh: unknown target '$target' (machine_loader, json_parse or command_line)" >&2; exit 2 ;;
esac

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DENDPOINTCTL_FUZZ=ON -DENDPOINTCTL_TESTS=OFF -DENDPOINTCTL_WERROR=ON >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${target}_fuzz"

# New inputs go to a corpus in the build folder; the seeds in the repo stay as they are.
corpus="$build/corpus/$target"
artifacts="$build/artifacts/$target"
mkdir -p "$corpus" "$artifacts"
options=(-max_total_time="$seconds" -timeout=1 -detect_leaks=1 -print_final_stats=1
         -close_fd_mask=3 -artifact_prefix="$artifacts/")
dictionary="$root/$home/${target}_fuzz.dict"
[[ -f "$dictionary" ]] && options+=(-dict="$dictionary")
echo "== fuzzing $target for $seconds s"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
"$build/${target}_fuzz" "${options[@]}" "$corpus" "$root/$home/${target}_fuzz_seeds"
