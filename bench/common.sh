# shellcheck shell=bash
# Sourced by the benchmark scripts: the set-up they all make, in one place so
# that each script reads as its measurement. Sets root, the checkout, and
# brings in hyperfine_rounds (bench/rounds.sh).
#
#   bench_program BUILD_DIR [NAME]  sets build (absolute) and program, the
#                                   built BUILD_DIR/endpointctl/NAME (default
#                                   endpointctl); ends the script if it is missing
#   bench_need TOOL...              ends the script if a tool is missing
#   bench_work PREFIX               makes the work folder, work; on exit the
#                                   processes in bench_pids are ended, the
#                                   servers started stopped and work removed
#                                   (kept if KEEP_WORK is set)
#   bench_server DIR                starts a private PulseAudio server in DIR;
#                                   sets env_words, the environment of its clients.
#                                   With BENCH_SERVER_CPU=N the server and every
#                                   thread it makes run on CPU N alone: its answers
#                                   then take about the same time in every run,
#                                   instead of 10 to 40 ms at 400 endpoints as its
#                                   threads meet on one CPU or not
#   bench_sinks FROM TO             loads null sinks bench_sink_FROM to bench_sink_TO-1,
#                                   described "Bench sink N", on the server of env_words;
#                                   ends the script unless endpointctl then lists 2 x TO
#   bench_pulse_cc OUT SOURCE       builds a C program of bench/ against libpulse
#   median NAME                     the median of NAME in work/times.json
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# shellcheck source=bench/rounds.sh
source "$root/bench/rounds.sh"
bench_pids=()
bench_servers=()

bench_program() {
  build="$(realpath -m "$1")"
  program="$build/endpointctl/${2:-endpointctl}"
  [[ -x "$program" ]] || { echo "bench: $program not found; build it first (scripts/build.sh)" >&2; exit 1; }
}

bench_need() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "bench: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
  done
}

bench_cleanup() {
  local pid dir
  for pid in "${bench_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for dir in "${bench_servers[@]}"; do "$root/scripts/pulse-test-server.sh" stop "$dir" || true; done
  [[ -n ${KEEP_WORK:-} ]] || rm -rf "$work"
}

bench_work() {
  work="$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")"
  trap bench_cleanup EXIT
}

# shellcheck disable=SC2034  # env_words is for the scripts that source this
bench_server() {
  local dir="$1" address
  bench_servers+=("$dir")
  address="$("$root/scripts/pulse-test-server.sh" start "$dir")"
  if [[ -n ${BENCH_SERVER_CPU:-} ]]; then
    taskset -a -p -c "$BENCH_SERVER_CPU" "$(tr -dc 0-9 <"$dir/runtime/pid")" >/dev/null
    echo "bench: the server runs on CPU $BENCH_SERVER_CPU alone" >&2
  fi
  env_words=("PULSE_SERVER=${address#PULSE_SERVER=}" "PULSE_CLIENTCONFIG=$dir/client.conf"
             "PULSE_RUNTIME_PATH=$dir/runtime" "TMPDIR=$work")
}

bench_sinks() {
  local i listed
  for ((i = $1; i < $2; i++)); do
    env "${env_words[@]}" pactl load-module module-null-sink "sink_name=bench_sink_$i" \
      "sink_properties=\"device.description='Bench sink $i'\"" >/dev/null
  done
  listed="$(env "${env_words[@]}" "$program" get --format JSON | jq length)"
  [[ "$listed" == "$((2 * $2))" ]] || { echo "bench: server lists $listed endpoints, not $((2 * $2))" >&2; exit 1; }
}

bench_pulse_cc() {
  # shellcheck disable=SC2046
  cc -O2 -o "$1" "$root/bench/$2" $(pkg-config --cflags --libs libpulse)
}

median() { jq -r --arg name "$1" '.results[] | select(.command == $name) | .median' "$work/times.json"; }
