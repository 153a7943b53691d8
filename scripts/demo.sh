#!/usr/bin/env bash
# The main job: `endpointctl get` on this machine's audio server (PulseAudio
# or PipeWire), then what `orvane` writes: the names of the default input
# and output. When no server is reachable, starts a private server with a
# few virtual devices, says so on standard error, shows those, and stops it.
# Usage: scripts/demo.sh [BUILD_DIR]   (default: ./build)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
program="$build/endpointctl/endpointctl"
[[ -x "$program" ]] || {
  echo "demo: $program not found; build it first: scripts/build.sh $build" >&2
  exit 1
}

# orvane's file, shown below a heading; orvane itself never prints.
show_orvane() {
  local snapshot orvane_status=0
  snapshot="$(mktemp)"
  "$build/orvane/orvane" "$snapshot" || orvane_status=$?
  if ((orvane_status == 0)); then
    printf '\n== orvane: default input, then default output\n%s\n' "$(cat "$snapshot")"
  else
    echo "demo: orvane found no default input and output (status $orvane_status)" >&2
  fi
  rm -f "$snapshot"
}

# endpointctl itself tells whether a server is reachable: it never starts
# one, and says so in a line of its own when it cannot connect.
errors="$(mktemp)"
status=0
output="$("$program" get 2>"$errors")" || status=$?
if ! grep -q '^endpointctl: cannot reach the audio server' "$errors"; then
  [[ -z "$output" ]] || printf '%s\n' "$output"
  cat "$errors" >&2
  rm -f "$errors"
  show_orvane
  exit "$status"
fi
rm -f "$errors"

server_dir="$(mktemp -d "${TMPDIR:-/tmp}/endpointctl-demo.XXXXXX")"
stop_server() {
  "$root/scripts/pulse-test-server.sh" stop "$server_dir" || true
  rm -rf "$server_dir"
}
trap stop_server EXIT

echo "demo: no audio server is reachable; starting a private PulseAudio server with virtual devices for this demo" >&2
address="$("$root/scripts/pulse-test-server.sh" start "$server_dir")"
export PULSE_SERVER="${address#PULSE_SERVER=}"
export PULSE_CLIENTCONFIG="$server_dir/client.conf"
export PULSE_RUNTIME_PATH="$server_dir/runtime"

pactl load-module module-null-sink sink_name=speakers "sink_properties=\"device.description='Built-in Speakers'\"" >/dev/null
pactl load-module module-null-sink sink_name=hdmi_output "sink_properties=\"device.description='HDMI Output'\"" >/dev/null
pactl load-module module-null-source source_name=usb_microphone "description='USB Microphone'" >/dev/null
pactl set-default-sink speakers
pactl set-default-source usb_microphone

"$program" get
show_orvane
