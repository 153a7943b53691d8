#!/usr/bin/env bash
# Whole-process time under Wine of `endpointctl.exe get --format JSON`
# against bench/bare_core_audio.c, a bare Windows program of our own that
# makes the same Core Audio calls (enumerate, each endpoint's ID, state, flow
# and property store with four properties, six default look-ups) and prints
# them; paired in ten rounds that take turns, on a private PulseAudio server with
# SINKS null sinks (2 x SINKS endpoints), in a fresh Wine prefix whose
# Core Audio talks to that server. Goal: ratio of medians <= 1.1.
#
# Usage: bench/wine_get_vs_bare.sh [WINDOWS_BUILD_DIR] [RUNS] [SINKS]
#        (default ./build-windows, 60, 20; scripts/build-windows.sh builds it)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=bench/rounds.sh
source "$root/bench/rounds.sh"
windows_build="$(realpath -m "${1:-$root/build-windows}")"
runs="${2:-60}"
sinks="${3:-20}"
program="$windows_build/endpointctl.exe"
[[ -f "$program" ]] || { echo "bench: $program not found; run scripts/build-windows.sh" >&2; exit 1; }
for tool in hyperfine pactl jq wine wineboot wineserver x86_64-w64-mingw32-gcc; do
  command -v "$tool" >/dev/null || { echo "bench: $tool is missing (scripts/setup-windows.sh installs it)" >&2; exit 1; }
done

work="$(mktemp -d "${TMPDIR:-/tmp}/wine-bench.XXXXXX")"
server="$work/server"
keeper=""
cleanup() {
  if [[ -n "$keeper" ]]; then exec {keeper_input}>&-; wait "$keeper" 2>/dev/null || true; fi
  WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
  WINEPREFIX="$work/prefix" wineserver -w 2>/dev/null || true
  "$root/scripts/pulse-test-server.sh" stop "$server" || true
  rm -rf "$work"
}
trap cleanup EXIT

bare="$work/bare_core_audio.exe"
x86_64-w64-mingw32-gcc -O2 -static -o "$bare" "$root/bench/bare_core_audio.c" -lole32

address="$("$root/scripts/pulse-test-server.sh" start "$server")"
pulse_env=("PULSE_SERVER=${address#PULSE_SERVER=}" "PULSE_CLIENTCONFIG=$server/client.conf"
           "PULSE_RUNTIME_PATH=$server/runtime")
for ((i = 0; i < sinks; i++)); do
  env "${pulse_env[@]}" pactl load-module module-null-sink "sink_name=bench_sink_$i" \
    "sink_properties=\"device.description='Bench sink $i'\"" >/dev/null
done

export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LANG=C.UTF-8
unset DISPLAY WAYLAND_DISPLAY LC_ALL
export "${pulse_env[@]}"
echo "bench: creating a Wine prefix" >&2
wineboot -i >/dev/null 2>&1
# Core Audio through winepulse only.
wine reg add 'HKCU\Software\Wine\Drivers' /v Audio /d pulse /f >/dev/null 2>&1
# A Wine process that lives as long as the benchmark keeps Wine's server and
# services up, so that neither side pays for their start-up.
exec {keeper_input}> >(wine cmd >/dev/null 2>&1)
keeper=$!

# Wine may add endpoints of its own beside the server's; both sides must see the same.
listed="$(wine "$program" get --format JSON 2>/dev/null | jq length)"
printed="$(wine "$bare" 2>/dev/null | grep -vc '^default')"
if ((listed < 2 * sinks)) || [[ "$printed" != "$listed" ]]; then
  echo "bench: endpointctl.exe lists $listed endpoints, the bare program $printed; expected $((2 * sinks))" >&2
  exit 1
fi

# Wine's own start-up and its server vary by hundreds of milliseconds from
# one run to the next; ten rounds take turns.
hyperfine_rounds "$work/times.json" 10 "$runs" 1 \
  --command-name endpointctl "wine $program get --format JSON" \
  --command-name bare "wine $bare"

median() { jq -r --arg name "$1" '.results[] | select(.command == $name) | .median' "$work/times.json"; }
echo
awk -v n="$listed" -v runs="$(jq '.results[0].times | length' "$work/times.json")" -v a="$(median endpointctl)" -v b="$(median bare)" 'BEGIN {
  printf "%d endpoints under Wine, medians of %d runs: endpointctl.exe %.1f ms, bare %.1f ms, ratio %.3f\n",
         n, runs, a * 1000, b * 1000, a / b }'
