#!/usr/bin/env bash
# A private PulseAudio server for tests, isolated from any system or user
# server: its socket, configuration, state and log all live in one folder.
#
# Usage:
#   scripts/pulse-test-server.sh start DIR   prints PULSE_SERVER=unix:DIR/native
#   scripts/pulse-test-server.sh stop DIR    succeeds even when nothing runs
#
# The server starts without devices; callers load module-null-sink and
# module-null-source themselves. DIR also receives, for clients:
#   client.conf   (PULSE_CLIENTCONFIG) no autospawn, cookie kept in DIR
#   runtime/      (PULSE_RUNTIME_PATH)
set -euo pipefail

server_name=pulse-test-server
server_title=pulseaudio
socket_names=(native)
log_name=pulse.log
source "$(dirname -- "$(realpath -- "$0")")/test-server-common.sh"
self="$(realpath -- "$0")"
pid_file="$dir/runtime/pid"
watchdog_pid_file="$dir/watchdog.pid"

# The server and its clients see only DIR; no D-Bus session, no X11.
server_env=(
  env -u DISPLAY -u WAYLAND_DISPLAY -u PULSE_SERVER
  HOME="$dir/home"
  XDG_CONFIG_HOME="$dir/home/config"
  XDG_RUNTIME_DIR="$dir/runtime"
  PULSE_RUNTIME_PATH="$dir/runtime"
  PULSE_STATE_PATH="$dir/state"
  PULSE_CONFIG="$dir/daemon.conf"
  PULSE_CLIENTCONFIG="$dir/client.conf"
  DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/no-session-bus"
)
# Prints the pid of this folder's server when it is alive.
running_pid() {
  [[ -r "$pid_file" ]] || return 1
  local pid
  pid="$(tr -dc 0-9 <"$pid_file")"
  [[ -n "$pid" && -r "/proc/$pid/cmdline" ]] || return 1
  # Only a pulseaudio started for this folder counts: pids get reused.
  local cmdline
  cmdline="$(tr '\0' ' ' <"/proc/$pid/cmdline")"
  [[ "$cmdline" == *pulseaudio* && "$cmdline" == *"$dir/server.pa"* ]] || return 1
  echo "$pid"
}

# A process that has ended but is not yet reaped (a zombie) counts as gone.
alive() {
  local state
  state="$(sed -E 's/.*\) (.).*/\1/' "/proc/$1/stat" 2>/dev/null)" || return 1
  [[ -n "$state" && "$state" != Z ]]
}

server_answers() {
  "${client_env[@]}" timeout 2 pactl info >/dev/null 2>&1
}

write_config() {
  mkdir -p "$dir/home/config" "$dir/state" "$dir/runtime"
  chmod 700 "$dir/runtime"
  cat >"$dir/server.pa" <<EOF
# Only the local protocol; devices are loaded by the tests.
load-module module-native-protocol-unix socket=$socket auth-anonymous=1
EOF
  cat >"$dir/daemon.conf" <<EOF
exit-idle-time = -1
realtime-scheduling = no
high-priority = no
# Each virtual device holds a few descriptors; the default of 256 stops
# near 60 devices, short of what benchmarks load.
rlimit-nofile = 4096
EOF
  write_client_config
}

start() {
  check_start
  rm -f "$socket" "$pid_file"
  write_config
  : >"$log_file"
  # As root, pulseaudio runs a per-user style daemon when told --system=no;
  # daemonizing detaches it from the caller's terminal and pipes.
  # The daemonizing parent returns once the server is set up; bounded too.
  if ! "${server_env[@]}" timeout "$start_timeout_seconds" pulseaudio --system=no --daemonize=yes \
      --use-pid-file=yes --fail=yes -n --file="$dir/server.pa" \
      --exit-idle-time=-1 --disallow-exit=yes --realtime=no \
      --high-priority=no --log-target="file:$log_file" \
      </dev/null >>"$log_file" 2>&1; then
    stop_server
    die "pulseaudio did not start; its log ($log_file):"$'\n'"$(tail -n 20 "$log_file")"
  fi
  start_watchdog "$PPID" "$(running_pid)"
  await_answer
}

# Should the caller die without stopping the server (a test run killed on a
# timeout), the server is stopped all the same: a watchdog, detached like
# the daemon, waits for the caller and stops the server once it is gone.
start_watchdog() {
  local owner="$1" server="$2"
  setsid bash -c '
    while kill -0 "$2" 2>/dev/null; do
      if ! kill -0 "$1" 2>/dev/null; then exec "$3" stop "$4"; fi
      sleep 1
    done' watchdog "$owner" "$server" "$self" "$dir" </dev/null >>"$log_file" 2>&1 &
  echo $! >"$watchdog_pid_file"
}

# The watchdog of a server stopped on purpose has nothing left to do.
stop_watchdog() {
  local pid
  [[ -r "$watchdog_pid_file" ]] || return 0
  pid="$(tr -dc 0-9 <"$watchdog_pid_file")"
  rm -f "$watchdog_pid_file"
  # Only our own watchdog, not a process that took its pid over, nor the
  # watchdog that runs this very stop.
  [[ -n "$pid" && "$pid" != "$$" && -r "/proc/$pid/cmdline" ]] || return 0
  [[ "$(tr '\0' ' ' <"/proc/$pid/cmdline")" == *watchdog*"$dir"* ]] || return 0
  kill -TERM "$pid" 2>/dev/null || true
}

# Only a socket: whatever else has that name is not ours.
remove_socket() {
  if [[ -S "$socket" ]]; then
    rm -f "$socket"
  fi
}

stop_server() {
  local pid waited
  stop_watchdog
  if ! pid="$(running_pid)"; then
    remove_socket
    return 0
  fi
  kill -TERM "$pid" 2>/dev/null || true
  for ((waited = 0; waited < stop_timeout_tenths; waited++)); do
    alive "$pid" || break
    sleep 0.1
  done
  if alive "$pid"; then
    kill -KILL "$pid" 2>/dev/null || true
    for ((waited = 0; waited < 20; waited++)); do
      alive "$pid" || break
      sleep 0.1
    done
  fi
  remove_socket
  rm -f "$pid_file"
}

run_action
