# Sourced by pulse-test-server.sh and pipewire-test-server.sh, never run: the
# command line they share, the folder and its sockets, the environment of
# their clients, and the bounds on starting and stopping. The sourcing script
# sets server_name, server_title, socket_names and log_name first, and
# defines running_pid, server_answers, start and stop_server.
#
# Usage of both: SCRIPT start DIR   prints PULSE_SERVER=unix:DIR/native
#                SCRIPT stop DIR    succeeds even when nothing runs

readonly start_timeout_seconds=10 # the server must answer within this
readonly stop_timeout_tenths=50

die() {
  echo "$server_name: $*" >&2
  exit 1
}

usage() {
  echo "usage: $0 start|stop DIR" >&2
  exit 2
}

(($# == 2)) || usage
action="$1"
[[ -n "$2" ]] || usage
dir="$(realpath -m -- "$2")"
socket="$dir/native"
log_file="$dir/$log_name"

# Every socket the servers make in DIR has to fit in sun_path (108 bytes
# with its zero); the longest decides.
for socket_name in "${socket_names[@]}"; do
  ((${#dir} + 1 + ${#socket_name} < 108)) || die "folder path too long for its sockets: $dir"
done

client_env=(
  env -u DISPLAY
  PULSE_SERVER="unix:$socket"
  PULSE_CLIENTCONFIG="$dir/client.conf"
  PULSE_RUNTIME_PATH="$dir/runtime"
)

write_client_config() {
  cat >"$dir/client.conf" <<CONF
autospawn = no
cookie-file = $dir/cookie
CONF
}

# Refuses to start over a running server or over something that is no socket.
check_start() {
  local pid
  if pid="$(running_pid)"; then
    die "a server already runs for $dir (pid $pid); stop it first"
  fi
  if [[ -e "$socket" && ! -S "$socket" ]]; then
    die "$socket is in the way: it is not a socket"
  fi
}

# Waits for the server to answer; stops it and says why when it does not.
await_answer() {
  local deadline=$((${EPOCHREALTIME%.*} + start_timeout_seconds))
  until server_answers; do
    if ! running_pid >/dev/null || ((${EPOCHREALTIME%.*} >= deadline)); then
      stop_server
      die "$server_title did not answer within ${start_timeout_seconds} s; its log ($log_file):"$'\n'"$(tail -n 20 "$log_file")"
    fi
    sleep 0.1
  done
  echo "PULSE_SERVER=unix:$socket"
}

run_action() {
  case "$action" in
    start)
      mkdir -p -- "$dir"
      start
      ;;
    stop)
      [[ -d "$dir" ]] || exit 0
      stop_server
      ;;
    *) usage ;;
  esac
}
