#!/usr/bin/env bash
# One `endpointctl watch` on a private PulseAudio server under churn, its
# changes made over one connection by bench/sink_churn.c:
#
#   memory   its VmRSS after every 1,000 of CYCLES null sinks, each loaded
#            and unloaded under a name of its own, sampled once the watch
#            has printed the last one's Removed line.  Goal: flat.
#   cpu      its CPU time (all threads, /proc/PID/task/*/schedstat) per
#            volume change over VOLUMES changes of one sink, before the
#            churn and after it, beside a watch started just before the
#            late changes, which takes the same ones.  Goal: no more late
#            than early, nor than the fresh watch.
#   burst    BURST null sinks asked for at once: the time from the server's
#            last answer to the watch's last Added line (goal: <= 0.5 s), and
#            whether every sink and monitor was told, named and with its flow.
#            `pactl subscribe` beside it is the floor: the server's last
#            event, read with no look at the server.
#
# Usage: bench/pulse_watch_churn.sh [BUILD_DIR] [CYCLES] [VOLUMES] [BURST]
#        (default ./build, 5000, 100, 200)
set -euo pipefail
# shellcheck source=bench/common.sh
source "$(dirname "$0")/common.sh"
bench_program "${1:-$root/build}"
cycles="${2:-5000}"
volumes="${3:-100}"
burst="${4:-200}"
bench_need pactl jq cc pkg-config
bench_work pulse-watch-churn
server="$work/server"

echo "bench: building the churn helper" >&2
churn="$work/sink_churn"
bench_pulse_cc "$churn" sink_churn.c

bench_server "$server"
env "${env_words[@]}" pactl load-module module-null-sink sink_name=steady >/dev/null
env "${env_words[@]}" pactl set-default-sink steady
env "${env_words[@]}" pactl set-default-source steady.monitor

# Each line of the watch after the moment it was read.
env "${env_words[@]}" "$program" watch > >("$churn" stamp >"$work/watch.out") &
watcher=$!
bench_pids+=("$watcher")
env "${env_words[@]}" stdbuf -oL pactl subscribe 2>/dev/null > >("$churn" stamp >"$work/subscribe.out") &
bench_pids+=($!)
coproc CHURN { env "${env_words[@]}" "$churn"; }
bench_pids+=("$CHURN_PID")

# Waits up to 60 s for more than SEEN lines of FILE that match the extended regex.
wait_for() {
  local file="$1" pattern="$2" seen="${3:-0}" tries count
  for ((tries = 0; tries < 6000; tries++)); do
    count="$(grep -Ec -- "$pattern" "$file" 2>/dev/null || true)"
    (( ${count:-0} > seen )) && return 0
    sleep 0.01
  done
  echo "bench: no line like $pattern in $(basename "$file")" >&2
  exit 1
}
ask() {
  echo "$*" >&"${CHURN[1]}"
  read -r reply <&"${CHURN[0]}" || { echo "bench: the churn helper ended" >&2; exit 1; }
}
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$watcher/status"; }
cpu_ns() { cat /proc/"$1"/task/*/schedstat | awk '{sum += $1} END {printf "%.0f", sum}'; }
# Returns once the watch has told every change made before: the steady
# sink muted and unmuted, each awaited as a line of its own.
fence() {
  local muted out
  local -A seen
  for muted in true false; do
    for out in "${@:-watch}"; do
      seen[$out]="$(grep -Ec "\"ID\" ?: ?\"steady\".*\"Muted\" ?: ?$muted" "$work/$out.out" || true)"
    done
    ask mute "$([[ $muted == true ]] && echo 1 || echo 0)" steady
    for out in "${@:-watch}"; do
      wait_for "$work/$out.out" "\"ID\" ?: ?\"steady\".*\"Muted\" ?: ?$muted" "${seen[$out]}"
    done
  done
}
# CPU nanoseconds that each watch of OUTS (watch or fresh) spends per change
# of the steady sink's volume, over VOLUMES changes, each made once every
# one has told the one before (so that none is folded into another's read):
# cpu_per_change[OUT].
volume_steps=0  # as sink_churn counts them: its Nth change sets 20 + N % 61 %
declare -A cpu_per_change pid_of
cpu_per_volume_change() {
  local -A before seen
  local change line out
  fence "$@"
  for out in "$@"; do before[$out]="$(cpu_ns "${pid_of[$out]}")"; done
  for ((change = 0; change < volumes; change++)); do
    line="\"ID\" ?: ?\"steady\".*\"Volume\" ?: ?$((20 + volume_steps % 61)) *,"
    for out in "$@"; do seen[$out]="$(grep -Ec -- "$line" "$work/$out.out" || true)"; done
    ask volume 1 steady
    volume_steps=$((volume_steps + 1))
    for out in "$@"; do wait_for "$work/$out.out" "$line" "${seen[$out]}"; done
  done
  for out in "$@"; do
    cpu_per_change[$out]=$(( ($(cpu_ns "${pid_of[$out]}") - before[$out]) / volumes ))
  done
}

wait_for "$work/watch.out" '"Ready"'
echo "load at the start: $(cut -d' ' -f1-3 /proc/loadavg)"
pid_of[watch]=$watcher
cpu_per_volume_change watch
early=${cpu_per_change[watch]}

echo "VmRSS of the watch over $cycles load/unload cycles (KiB):"
printf '  %6d cycles %7d\n' 0 "$(rss_kib)"
done_cycles=0
while ((done_cycles < cycles)); do
  step=$(( cycles - done_cycles < 1000 ? cycles - done_cycles : 1000 ))
  ask cycle "$step" churn
  fence
  done_cycles=$((done_cycles + step))
  printf '  %6d cycles %7d\n' "$done_cycles" "$(rss_kib)"
done
told=$(grep -Ec '"Removed".*"ID" ?: ?"churn[0-9]+"' "$work/watch.out" || true)
echo "  Removed lines of the churned sinks: $told of $cycles"

env "${env_words[@]}" "$program" watch > >("$churn" stamp >"$work/fresh.out") &
fresh=$!
bench_pids+=("$fresh")
pid_of[fresh]=$fresh
wait_for "$work/fresh.out" '"Ready"'
cpu_per_volume_change watch fresh
echo "CPU per volume change, $volumes changes (load: $(cut -d' ' -f1-3 /proc/loadavg)):"
echo "  the watch: early $((early / 1000)) us, late $((${cpu_per_change[watch]} / 1000)) us;" \
     "a fresh watch beside it, late: $((${cpu_per_change[fresh]} / 1000)) us"

ask burst "$burst" burst
loaded_at="${reply##* }"
wait_for "$work/watch.out" "\"Added\".*\"ID\" ?: ?\"burst$((burst - 1)).monitor\""
sleep 1  # for lines the last sink's would come before
added="$(grep -E '"Added".*"ID" ?: ?"burst[0-9]+' "$work/watch.out")"
last_added="$(tail -n 1 <<<"$added" | cut -d' ' -f1)"
last_event="$(grep -E "'new' on sink #" "$work/subscribe.out" | tail -n 1 | cut -d' ' -f1)"
# Every sink and its monitor, by ID, with the name and flow it was loaded with.
whole="$(cut -d' ' -f2- <<<"$added" | jq -s --argjson n "$burst" '
  [range($n) | tostring | {ID: ("burst" + .), Name: ("Burst" + .), Flow: "Render"},
                          {ID: ("burst" + . + ".monitor"), Name: ("Monitor of Burst" + .), Flow: "Capture"}]
  as $wanted | ([.[] | {ID, Name, Flow}] | sort) == ($wanted | sort)')"
echo "burst of $burst null sinks (load: $(cut -d' ' -f1-3 /proc/loadavg)):"
awk -v a="$last_added" -v s="$last_event" -v l="$loaded_at" 'BEGIN {
  printf "  last Added line %.3f s after the last load (pactl subscribe: last event after %.3f s)\n", a - l, s - l }'
echo "  Added lines: $(wc -l <<<"$added") of $((2 * burst)); every sink and monitor named and with its flow: $whole"
ask unload
