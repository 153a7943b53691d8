#!/usr/bin/env bash
# Median whole-process time of `endpointctl-sim get --format JSON` on
# simulated machines of 10, 100 and 1,000 endpoints, beside `jq . FILE` on
# the same files as a yardstick. Usage: bench/get_json_vs_jq.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
sim="$build/endpointctl/endpointctl-sim"
[[ -x "$sim" ]] || { echo "no $sim: build first (scripts/build.sh)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export TMPDIR="$work"

printf '%-10s %14s %14s %8s\n' endpoints "get (ms)" "jq (ms)" ratio
for count in 10 100 1000; do
  machine="$work/machine-$count.json"
  python3 "$root/bench/make_machine.py" "$count" "$machine"
  hyperfine --style none --warmup 3 --min-runs 30 --export-json "$work/result.json" \
    -n get "ENDPOINTCTL_SIM=$machine $sim get --format JSON" \
    -n jq "jq . $machine" >/dev/null
  python3 - "$work/result.json" "$count" <<'PY'
import json, sys
results = {r["command"]: r["median"] * 1000 for r in json.load(open(sys.argv[1]))["results"]}
print(f"{sys.argv[2]:<10} {results['get']:14.2f} {results['jq']:14.2f} {results['get'] / results['jq']:8.2f}")
PY
done
