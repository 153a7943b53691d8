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
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=bench/rounds.sh
source "$root/bench/rounds.sh"
build="$(realpath -m "${1:-$root/build}")"
runs="${2:-100}"
streams="${3:-200}"
program="$build/endpointctl/endpointctl"
[[ -x "$program" ]] || { echo "bench: $program not found; build it first (scripts/build.sh)" >&2; exit 1; }
for tool in hyperfine pactl jq cc pkg-config strace; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/pulse-sessions-bench.XXXXXX")"
server="$work/server"
holder=
cleanup() {
  [[ -n $holder ]] && kill "$holder" 2>/dev/null
  "$root/scripts/pulse-test-server.sh" stop "$server" || true
  rm -rf "$work"
}
trap cleanup EXIT

echo "bench: building the bare program and the stream holder" >&2
bare="$work/bare_pulse_streams"
# shellcheck disable=SC2046
cc -O2 -o "$bare" "$root/bench/bare_pulse_streams.c" $(pkg-config --cflags --libs libpulse)
# shellcheck disable=SC2046
cc -O2 -o "$work/many_streams" "$root/bench/many_streams.c" $(pkg-config --cflags --libs libpulse)

address="$("$root/scripts/pulse-test-server.sh" start "$server")"
env_words=("PULSE_SERVER=${address#PULSE_SERVER=}" "PULSE_CLIENTCONFIG=$server/client.conf"
           "PULSE_RUNTIME_PATH=$server/runtime" "TMPDIR=$work")
env "${env_words[@]}" pactl load-module module-null-sink sink_name=bench_sink >/dev/null
env "${env_words[@]}" pactl set-default-sink bench_sink
env "${env_words[@]}" "$work/many_streams" "$streams" >"$work/holder.out" &
holder=$!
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

median() { jq -r --arg name "$1" '.results[] | select(.command == $name) | .median' "$work/times.json"; }
echo
echo "$streams streams on one null sink, medians of $runs runs (load: $(cut -d' ' -f1-3 /proc/loadavg)):"
awk -v a="$(median endpointctl)" -v b="$(median bare)" 'BEGIN {
  printf "  endpointctl %7.2f ms  bare %7.2f ms  ratio %.3f\n", a * 1000, b * 1000, a / b }'
echo "  connections: endpointctl $(connections "$program" sessions --format JSON), bare $(connections "$bare")"
