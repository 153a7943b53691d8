# Sourced by the benchmark scripts. A server or Wine under the programs
# drifts over a run by more than the difference being measured; in rounds
# that take turns, the drift falls on every side alike.
#
#   hyperfine_rounds OUT.json ROUNDS RUNS WARMUP -n NAME COMMAND [-n NAME COMMAND ...]
#
# runs ROUNDS hyperfine runs of about RUNS/ROUNDS runs of each command and
# writes OUT.json as hyperfine's own form: .results[] with .command, all the
# .times of that command, and their .median.
hyperfine_rounds() {
  local out="$1" rounds="$2" runs="$3" warmup="$4"
  shift 4
  local per_round=$(( (runs + rounds - 1) / rounds )) round
  for ((round = 0; round < rounds; round++)); do
    hyperfine -N --warmup "$warmup" --runs "$per_round" --export-json "$out.round-$round" "$@" >/dev/null 2>&1
  done
  jq -s '{results: [map(.results[]) | group_by(.command)[]
          | {command: .[0].command, times: ([.[].times[]] | sort)}
          | .median = (.times | if length % 2 == 1 then .[length / 2 | floor]
                                else (.[length / 2 - 1] + .[length / 2]) / 2 end)]}' \
    "$out".round-* >"$out"
  rm -f "$out".round-*
}
