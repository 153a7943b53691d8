#!/usr/bin/env bash
# Installs every Debian package the builds and tests need. Idempotent: the
# package lists are refreshed once, and only what is missing is installed.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

wanted=()
for list in "$here"/debian-packages*.txt; do
  while read -r package; do
    [[ -z "$package" || "$package" == \#* ]] && continue
    wanted+=("$package")
  done < "$list"
done

missing=()
for package in "${wanted[@]}"; do
  status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]})); then
  sudo_cmd=()
  [[ "$(id -u)" == 0 ]] || sudo_cmd=(sudo)
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# The Windows build has its own, longer set-up.
# Run through bash, so that a lost run bit cannot skip it.
if [[ "${ENDPOINTCTL_SKIP_WINDOWS:-0}" != 1 ]]; then
  bash "$here/setup-windows.sh"
fi
