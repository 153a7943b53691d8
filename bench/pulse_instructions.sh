#!/usr/bin/env bash
# Client instructions (callgrind, all threads) of `endpointctl get --format
# JSON` against the bare listing (bench/bare_pulse_list.c) on a private
# PulseAudio server with SINKS null sinks (2 x SINKS endpoints). Counts, not
# times: they do not depend on the machine's load.      Goal: ratio <= 1.6
#
# Printed: both totals, the ratio, and where endpointctl's instructions go:
# the dynamic loader, the heap, the reading (libpulse's parsing included),
# the output, and the rest (option set-up, parsing, exit).
# Usage: bench/pulse_instructions.sh [BUILD_DIR] [SINKS]  (default ./build, 200)
set -euo pipefail
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
bench_program "${1:-$root/build}"
sinks="${2:-200}"
bench_need valgrind callgrind_annotate pactl jq cc pkg-config
bench_work pulse-instructions
server="$work/server"

bench_pulse_cc "$work/bare_list" bare_pulse_list.c
bench_server "$server"
bench_sinks 0 "$sinks"

# count NAME COMMAND...: runs COMMAND under callgrind into work/NAME.out
count() {
  local name="$1"
  shift
  env "${env_words[@]}" valgrind --tool=callgrind --callgrind-out-file="$work/$name.out" "$@" \
    >/dev/null 2>"$work/$name.log"
}
count bare "$work/bare_list"
count endpointctl "$program" get --format JSON

total() { sed -n 's/^summary: //p' "$work/$1.out"; }
# inclusive NAME PATTERN: the inclusive count of the first function matching PATTERN
inclusive() {
  callgrind_annotate --inclusive=yes --threshold=100 "$work/$1.out" 2>/dev/null |
    awk -v pattern="$2" '!found && index($0, pattern) { gsub(",", "", $1); print $1; found = 1 }'
}
# exclusive_sum NAME REGEX: the self counts of every function matching REGEX, summed
exclusive_sum() {
  callgrind_annotate --threshold=100 "$work/$1.out" 2>/dev/null |
    awk -v regex="$2" '$0 ~ regex { gsub(",", "", $1); sum += $1 } END { print sum + 0 }'
}

bare="$(total bare)"
ours="$(total endpointctl)"
loader="$(inclusive endpointctl "rtld.c:_dl_start")"
reading="$(inclusive endpointctl "CDeviceList::Load()")"
output="$(inclusive endpointctl "device_fields.cpp:WriteDevice(")"
heap="$(exclusive_sum endpointctl "(malloc|free|calloc|realloc|operator new|operator delete)")"
echo "$((2 * sinks)) endpoints ($sinks null sinks), client instructions (callgrind):"
awk -v a="$ours" -v b="$bare" 'BEGIN { printf "  endpointctl %6.2f M   bare listing %6.2f M   ratio %.3f\n", a / 1e6, b / 1e6, a / b }'
awk -v total="$ours" -v loader="$loader" -v reading="$reading" -v output="$output" -v heap="$heap" 'BEGIN {
  printf "  endpointctl: loader %.2f M, reading %.2f M, output %.2f M, rest %.2f M; heap functions %.2f M of all these\n",
    loader / 1e6, reading / 1e6, output / 1e6, (total - loader - reading - output) / 1e6, heap / 1e6 }'
