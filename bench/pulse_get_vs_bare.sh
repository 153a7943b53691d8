#!/usr/bin/env bash
# Whole-process time of `endpointctl get --format JSON` on a private
# PulseAudio server with SINKS null sinks (2 x SINKS endpoints: each sink and
# its monitor source), paired in ten rounds that take turns with:
#
#   bare     bench/bare_pulse_list.c: one connection, server info, every sink
#            and source asked for at once, names and descriptions printed;
#            the floor for the same work.              Goal: ratio <= 1.2
#   pactl    `pactl -f json list sinks` (sinks only, one flow)
#   no-trace the same endpointctl built with a trace writer that does
#            nothing (bench/no_trace.cpp), into BUILD_DIR-no-trace by this
#            script.                                    Goal: ratio <= 1.05
#
# Printed: each median and endpointctl's ratio to each.
# Usage: bench/pulse_get_vs_bare.sh [BUILD_DIR] [RUNS] [SINKS]  (default ./build, 100, 200)
set -euo pipefail
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
bench_program "${1:-$root/build}"
runs="${2:-100}"
sinks="${3:-200}"
bench_need hyperfine pactl jq cc pkg-config cmake
bench_work pulse-bench
server="$work/server"

echo "bench: building the bare program and the no-trace endpointctl" >&2
bare="$work/bare_pulse_list"
bench_pulse_cc "$bare" bare_pulse_list.c
no_trace_build="$build-no-trace"
build_type="$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")"
cmake -S "$root" -B "$no_trace_build" -G Ninja -DCMAKE_BUILD_TYPE="${build_type:-RelWithDebInfo}" \
  -DENDPOINTCTL_TESTS=OFF -DENDPOINTCTL_TRACE_SOURCES="$root/bench/no_trace.cpp" >/dev/null
cmake --build "$no_trace_build" --parallel "$(nproc)" --target endpointctl >/dev/null
no_trace="$no_trace_build/endpointctl/endpointctl"

bench_server "$server"
bench_sinks 0 "$sinks"
printed="$(env "${env_words[@]}" "$bare" | wc -l)"
[[ "$printed" == "$((2 * sinks + 2))" ]] || { echo "bench: the bare program printed $printed lines" >&2; exit 1; }

# `env` starts every command the same way, so it weighs equally on all sides.
prefix="env ${env_words[*]}"
hyperfine_rounds "$work/times.json" 10 "$runs" 2 \
  --command-name endpointctl "$prefix $program get --format JSON" \
  --command-name bare "$prefix $bare" \
  --command-name pactl "$prefix pactl -f json list sinks" \
  --command-name no-trace "$prefix $no_trace get --format JSON"

ours="$(median endpointctl)"
echo
echo "$((2 * sinks)) endpoints ($sinks null sinks), medians of $runs runs:"
for other in bare pactl no-trace; do
  awk -v name="$other" -v a="$ours" -v b="$(median "$other")" 'BEGIN {
    printf "  endpointctl %7.2f ms  %-8s %7.2f ms  ratio %.3f\n", a * 1000, name, b * 1000, a / b }'
done
