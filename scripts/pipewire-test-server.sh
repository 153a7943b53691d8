#!/usr/bin/env bash
# A private PipeWire server for tests, speaking the PulseAudio protocol the
# way a desktop runs it: pipewire, WirePlumber as its policy manager and
# pipewire-pulse, on a session bus of their own (dbus-daemon --session).
# Socket, configuration, state and logs all live in one folder; no system
# service is needed.
#
# Usage:
#   scripts/pipewire-test-server.sh start DIR   prints PULSE_SERVER=unix:DIR/native
#   scripts/pipewire-test-server.sh stop DIR    succeeds even when nothing runs
#
# The same interface as pulse-test-server.sh: the server starts without
# devices, and DIR holds client.conf (PULSE_CLIENTCONFIG) and runtime/
# (PULSE_RUNTIME_PATH) for clients.
#
# The four processes run in one process group, led by DIR/servers.sh;
# stopping the group stops them all. The group also ends itself once the
# process that started it (the caller of "start") is gone.
set -euo pipefail

server_name=pipewire-test-server
server_title="the PipeWire server"
socket_names=(native bus runtime/pipewire-0)
log_name=pipewire.log
source "$(dirname -- "$(realpath -- "$0")")/test-server-common.sh"
leader_script="$dir/servers.sh"
pid_file="$dir/servers.pid"

# Prints the pid of this folder's group leader when it is alive.
running_pid() {
  [[ -r "$pid_file" ]] || return 1
  local pid
  pid="$(tr -dc 0-9 <"$pid_file")"
  [[ -n "$pid" && -r "/proc/$pid/cmdline" ]] || return 1
  # Only the leader started for this folder counts: pids get reused.
  local cmdline
  cmdline="$(tr '\0' ' ' <"/proc/$pid/cmdline")"
  [[ "$cmdline" == *"$leader_script"* ]] || return 1
  echo "$pid"
}

# True while any process of the group led by $1 is alive (zombies aside).
group_alive() {
  ps -e -o pgid=,stat= | awk -v group="$1" '$1 == group && $2 !~ /^Z/ { found = 1 } END { exit !found }'
}

server_answers() {
  # Ready once pipewire-pulse answers and WirePlumber is among the clients:
  # without it no default device is ever chosen.
  local clients
  clients="$("${client_env[@]}" timeout 2 pactl list short clients 2>/dev/null)" || return 1
  [[ "$clients" == *wireplumber* ]]
}

write_config() {
  mkdir -p "$dir/home/config" "$dir/home/state" "$dir/runtime"
  chmod 700 "$dir/runtime"
  # pipewire-pulse as Debian configures it, but listening only on DIR's
  # socket and without module-always-sink: the tests decide which devices
  # exist, and "no device at all" must stay possible.
  cat >"$dir/pipewire-pulse.conf" <<EOF
context.spa-libs = {
    audio.convert.* = audioconvert/libspa-audioconvert
    support.*       = support/libspa-support
}
context.modules = [
    { name = libpipewire-module-protocol-native }
    { name = libpipewire-module-client-node }
    { name = libpipewire-module-adapter }
    { name = libpipewire-module-metadata }
    { name = libpipewire-module-protocol-pulse
        args = { server.address = [ "unix:$socket" ] }
    }
]
EOF
  write_client_config
  # Each process waits for the one before it, within the start timeout.
  cat >"$leader_script" <<EOF
# Started by pipewire-test-server.sh as leader of a new process group.
echo \$\$ >"$pid_file"
export HOME="$dir/home" XDG_CONFIG_HOME="$dir/home/config" XDG_STATE_HOME="$dir/home/state"
export XDG_RUNTIME_DIR="$dir/runtime" PIPEWIRE_RUNTIME_DIR="$dir/runtime"
export DBUS_SESSION_BUS_ADDRESS="unix:path=$dir/bus"
export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$dir/no-system-bus"
unset DISPLAY WAYLAND_DISPLAY PULSE_SERVER PIPEWIRE_REMOTE
wait_for() {
  local tenths
  for ((tenths = 0; tenths < ${start_timeout_seconds}0; tenths++)); do
    [[ -S "\$1" ]] && return 0
    sleep 0.1
  done
  echo "no \$1 after ${start_timeout_seconds} s" >&2
  exit 1
}
dbus-daemon --session --nofork --nopidfile --address="\$DBUS_SESSION_BUS_ADDRESS" &
wait_for "$dir/bus"
pipewire &
wait_for "$dir/runtime/pipewire-0"
wireplumber &
pipewire-pulse -c "$dir/pipewire-pulse.conf" &
echo \$! >"$dir/pipewire-pulse.pid"
# Should the caller die without stopping the servers (a test run killed on
# a timeout), the group ends itself.
while kill -0 "$owner" 2>/dev/null; do sleep 1; done
kill -TERM 0
EOF
}

start() {
  check_start
  rm -f "$socket" "$dir/bus" "$pid_file" "$dir/pipewire-pulse.pid"
  rm -rf "$dir/runtime"
  : >"$log_file"
  owner=$PPID
  write_config
  setsid bash "$leader_script" </dev/null >>"$log_file" 2>&1 &
  echo $! >"$pid_file"
  await_answer
}

# Only sockets: whatever else has these names is not ours.
remove_sockets() {
  local path
  for path in "$socket" "$dir/bus"; do
    if [[ -S "$path" ]]; then
      rm -f "$path"
    fi
  done
}

stop_server() {
  local pid waited
  if ! pid="$(running_pid)"; then
    remove_sockets
    return 0
  fi
  # The leader is the group's id (setsid made it a session leader).
  kill -TERM -- "-$pid" 2>/dev/null || true
  for ((waited = 0; waited < stop_timeout_tenths; waited++)); do
    group_alive "$pid" || break
    sleep 0.1
  done
  if group_alive "$pid"; then
    kill -KILL -- "-$pid" 2>/dev/null || true
    for ((waited = 0; waited < 20; waited++)); do
      group_alive "$pid" || break
      sleep 0.1
    done
  fi
  remove_sockets
  rm -f "$pid_file" "$dir/pipewire-pulse.pid"
}

run_action
