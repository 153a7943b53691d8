#!/usr/bin/env bash
# Whole-process time of `endpointctl sessions --format JSON` on a private
# PulseAudio server with STREAMS playback streams (corked, held by one client,
# bench/many_streams.c) on one null sink, paired in ten rounds that take
# turns with:
#
#   bare     bench/bare_pulse_streams.c: one connection, the sinks, sources,
#            sink inputs and source outputs asked for at once, each stream's
#            fields printed; the floor for the same work.  Goal: ratio <= 1.3
#
# Printed: each median, endpointctl's ratio, and the connections each opens
# (strace), which must not grow with the streams.
# Usage: bench/pulse_sessions_vs_bare.sh [BUILD_DIR] [RUNS] [STREAMS]  (default ./build, 100, 200)
set -euo pipefail
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
bench_program "${1:-$root/build}"
runs="${2:-100}"
streams="${3:-200}"
bench_need hyperfine pactl jq cc pkg-config strace
bench_work pulse-sessions-bench
server="$work/server"

echo "bench: building the bare program and the stream holder" >&2
bare="$work/bare_pulse_streams"
bench_pulse_cc "$bare" bare_pulse_streams.c
bench_pulse_cc "$work/many_streams" many_streams.c

bench_server "$server"
env "${env_words[@]}" pactl load-module module-null-sink sink_name=bench_sink >/dev/null
env "${env_words[@]}" pactl set-default-sink bench_sink
env "${env_words[@]}" "$work/many_streams" "$streams" >"$work/holder.out" &
bench_pids+=($!)
for ((i = 0; i < 100; i++)); do
  grep -q ready "$work/holder.out" 2>/dev/null && break
  sleep 0.1
done
grep -q ready "$work/holder.out" || { echo "bench: the streams did not start" >&2; exit 1; }
listed="$(env "${env_words[@]}" "$program" sessions --format JSON | jq length)"
[[ "$listed" == "$streams" ]] || { echo "bench: endpointctl lists $listed sessions, not $streams" >&2; exit 1; }
printed="$(env "${env_words[@]}" "$bare" | wc -l)"
[[ "$printed" == "$streams" ]] || { echo "bench: the bare program printed $printed lines" >&2; exit 1; }

connections() {
  env "${env_words[@]}" strace -f -e trace=connect -o "$work/strace.out" "$@" >/dev/null
  grep -c 'connect(.*AF_UNIX' "$work/strace.out" || true
}

prefix="env ${env_words[*]}"
hyperfine_rounds "$work/times.json" 10 "$runs" 2 \
  --command-name endpointctl "$prefix $program sessions --format JSON" \
  --command-name bare "$prefix $bare"

echo
echo "$streams streams on one null sink, medians of $runs runs (load: $(cut -d' ' -f1-3 /proc/loadavg)):"
awk -v a="$(median endpointctl)" -v b="$(median bare)" 'BEGIN {
  printf "  endpointctl %7.2f ms  bare %7.2f ms  ratio %.3f\n", a * 1000, b * 1000, a / b }'
echo "  connections: endpointctl $(connections "$program" sessions --format JSON), bare $(connections "$bare")"
