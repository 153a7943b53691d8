#!/usr/bin/env bash
# How `endpointctl-sim get --format JSON` scales with the number of endpoints:
#   - whole-process time of listing 100,000 endpoints, median of RUNS runs
#     (goal: at most 2 s); user and system CPU beside it, since wall time on
#     a shared machine also counts the time others took
#   - system calls of one run at 100 and at 10,000 endpoints (`strace -c`),
#     which should stay flat: the trace and the output must not cost calls
#     per endpoint.
# Usage: bench/sim_scale.sh [BUILD_DIR] [RUNS]   (default ./build, 5)
set -euo pipefail
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
bench_program "${1:-$root/build}" endpointctl-sim
sim="$program"
runs="${2:-5}"
bench_need hyperfine strace jq python3
bench_work sim-bench
export TMPDIR="$work"

for count in 100 10000 100000; do
  python3 "$root/bench/make_machine.py" "$count" "$work/machine-$count.json"
done

hyperfine -N --warmup 1 --runs "$runs" --export-json "$work/times.json" \
  -n "100000 endpoints" "env ENDPOINTCTL_SIM=$work/machine-100000.json $sim get --format JSON" >&2
jq -r '.results[0] | "100,000 endpoints listed: median \(.median * 1000 | floor) ms, " +
  "mean user \(.user * 1000 | floor) ms, system \(.system * 1000 | floor) ms (goal: median <= 2000 ms)"' \
  "$work/times.json"

# System calls by name at each size, side by side; "total" last.
for count in 100 10000; do
  ENDPOINTCTL_SIM="$work/machine-$count.json" strace -f -c -o "$work/strace-$count.txt" \
    "$sim" get --format JSON >/dev/null
done
echo
echo "system calls of one run:"
python3 - "$work/strace-100.txt" "$work/strace-10000.txt" <<'PY'
import sys

def counts(path):
    result = {}
    for line in open(path):
        fields = line.split()
        # "% time  seconds  usecs/call  calls  [errors]  syscall"
        if len(fields) >= 5 and fields[0][0].isdigit():
            result[fields[-1]] = int(fields[3])
    return result

small, large = counts(sys.argv[1]), counts(sys.argv[2])
names = sorted((set(small) | set(large)) - {"total"}, key=lambda n: (-large.get(n, 0), n)) + ["total"]
print(f"  {'call':<18} {'100':>8} {'10,000':>8}")
for name in names:
    print(f"  {name:<18} {small.get(name, 0):>8} {large.get(name, 0):>8}")
PY
