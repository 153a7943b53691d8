#!/usr/bin/env bash
# Whole-process time of `endpointctl get --format JSON` against
# `pactl -f json list sinks` on private PulseAudio servers, at 8 and at 200
# endpoints, measured in one hyperfine run and printed as ratios of medians.
#
# Endpoints are what endpointctl lists: N/2 null sinks, each with its monitor
# source. pactl lists the sinks only (one flow), as a script that wanted the
# playback devices would. Goal: ratio <= 1.5 at 8 endpoints, <= 2 at 200.
#
# Usage: bench/pulse_get_vs_pactl.sh [BUILD_DIR] [RUNS]   (default ./build, 100)
set -euo pipefail
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
bench_program "${1:-$root/build}"
runs="${2:-100}"
bench_need hyperfine pactl jq
bench_work pulse-bench

# Starts a server with `count` endpoints; sets SERVER_ENV, the env words for it.
start_server() {
  bench_server "$work/server-$1"
  bench_sinks 0 "$(($1 / 2))"
  SERVER_ENV="${env_words[*]}"
}

start_server 8
env8="$SERVER_ENV"
start_server 200
env200="$SERVER_ENV"

# `env` starts every command the same way, so it weighs equally on both sides.
hyperfine -N --warmup 10 --runs "$runs" --export-json "$work/times.json" \
  --command-name "endpointctl-8" "env $env8 $program get --format JSON" \
  --command-name "pactl-8" "env $env8 pactl -f json list sinks" \
  --command-name "endpointctl-200" "env $env200 $program get --format JSON" \
  --command-name "pactl-200" "env $env200 pactl -f json list sinks" >&2

echo
for count in 8 200; do
  ours="$(median "endpointctl-$count")"
  theirs="$(median "pactl-$count")"
  awk -v n="$count" -v a="$ours" -v b="$theirs" 'BEGIN {
    printf "%3d endpoints: endpointctl %.2f ms, pactl %.2f ms, ratio %.2f\n", n, a * 1000, b * 1000, a / b }'
done
