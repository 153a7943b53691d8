#!/usr/bin/env bash
# Whole-process time of the commands on one endpoint, against a bare
# libpulse program doing the same work (bench/bare_pulse_one.c), at 4 and at
# 200 null sinks (8 and 400 endpoints), paired in ten rounds that take turns:
#
#   volume --id X --set 40                       sink list, set, read back       Goal: ratio <= 1.3
#                                                (the command lists both flows, as `get` does,
#                                                so that an index means the same; with
#                                                --flow Render it lists the sinks only)
#   setdefault --id X --flow Render              sink list, set default, server info   <= 1.3
#   get --default --flow Render --fields Name --format Raw
#                                                server info, the default sink         <= 1.3
#                                                server info, the sink list, the default:
#                                                the same, with the listing that the
#                                                command makes to number and filter records
#   get --format JSON                            bench/bare_pulse_list.c               <= 1.15
#
# Also printed for each command: the connections it opens to the server
# (strace), which must be 1 whatever the number of sinks. The machine's
# load is printed before each size.
# Usage: bench/pulse_one_endpoint_vs_bare.sh [BUILD_DIR] [RUNS] [SIZES]  (default ./build, 100, "4 200")
set -euo pipefail
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
bench_program "${1:-$root/build}"
runs="${2:-100}"
sizes="${3:-4 200}"
bench_need hyperfine pactl jq cc pkg-config strace
bench_work pulse-bench
server="$work/server"

bench_pulse_cc "$work/bare_one" bare_pulse_one.c
bench_pulse_cc "$work/bare_list" bare_pulse_list.c

bench_server "$server"
prefix="env ${env_words[*]}"
loaded=0

commands=(
  "volume --id bench_sink_1 --set 40|$work/bare_one volume bench_sink_1"
  "volume --id bench_sink_1 --flow Render --set 40|$work/bare_one volume bench_sink_1"
  "setdefault --id bench_sink_1 --flow Render|$work/bare_one setdefault bench_sink_1"
  "get --default --flow Render --fields Name --format Raw|$work/bare_one default"
  "get --default --flow Render --fields Name --format Raw|$work/bare_one default-listed"
  "get --format JSON|$work/bare_list"
)

for sinks in $sizes; do
  bench_sinks "$loaded" "$sinks"
  loaded="$sinks"
  echo
  echo "$((2 * sinks)) endpoints ($sinks null sinks); load before: $(cut -d' ' -f1-3 /proc/loadavg)"
  for pair in "${commands[@]}"; do
    ours="${pair%%|*}"
    bare="${pair#*|}"
    # shellcheck disable=SC2086
    env "${env_words[@]}" strace -f -qq -e trace=connect -o "$work/connect.trace" "$program" $ours >/dev/null
    connections="$(grep -c "sun_path=\"$server/native\"" "$work/connect.trace")"
    hyperfine_rounds "$work/times.json" 10 "$runs" 2 \
      --command-name ours "$prefix $program $ours" --command-name bare "$prefix $bare"
    awk -v what="$ours" -v ref="${bare##*/}" -v a="$(median ours)" -v b="$(median bare)" -v c="$connections" 'BEGIN {
      printf "  %-56s %7.2f ms  %-32s %7.2f ms  ratio %.3f  connections %d\n", what, a * 1000, ref, b * 1000, a / b,
             c }'
  done
  echo "  load after: $(cut -d' ' -f1-3 /proc/loadavg)"
done
