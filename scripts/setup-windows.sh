#!/usr/bin/env bash
# Set-up for the Windows build and its tests: the mingw-w64 cross compiler,
# Wine, and PortAudio for Windows built from Debian's portaudio19 source
# package into a cache folder outside the repository. Idempotent: what is
# already there is kept.
#
# Environment: ENDPOINTCTL_CACHE  cache folder (default ~/.cache/endpointctl)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${ENDPOINTCTL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/endpointctl}"

# libportaudio2 only for its licence text, which the Windows zip carries.
packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 dpkg-dev cmake ninja-build python3 python3-pytest pulseaudio pulseaudio-utils libportaudio2)

sudo_cmd=()
[[ "$(id -u)" == 0 ]] || sudo_cmd=(sudo)

source_list=/etc/apt/sources.list.d/endpointctl-deb-src.sources

# The newest version of portaudio19's source that apt knows, if any.
source_version() {
  { apt-cache showsrc portaudio19 2>/dev/null || true; } | sed -n 's/^Version: //p' | sort -V | tail -1
}

missing=()
for package in "${packages[@]}"; do
  status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
refreshed=0
if ((${#missing[@]})); then
  echo "setup-windows: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  refreshed=1
fi
# PortAudio's source needs source entries; where apt has none that offer
# it, they are derived from the machine's own Debian entries (same archive,
# suites and keys) into a file of our own. The derivation needs python3,
# which the step above made sure of.
version="$(source_version)"
if [[ -z "$version" && "$refreshed" == 0 ]]; then
  "${sudo_cmd[@]}" apt-get update -qq
  refreshed=1
  version="$(source_version)"
fi
if [[ -z "$version" && ! -f "$source_list" ]]; then
  derived="$(python3 "$here/windows/derive_deb_src.py")"
  if [[ -z "$derived" ]]; then
    echo "setup-windows: no Debian entries in the apt sources to derive source entries from" >&2
    exit 1
  fi
  printf '%s\n' "$derived" | "${sudo_cmd[@]}" tee "$source_list" >/dev/null
  "${sudo_cmd[@]}" apt-get update -qq
  version="$(source_version)"
fi
if [[ -z "$version" ]]; then
  echo "setup-windows: apt knows no source package portaudio19" >&2
  exit 1
fi
source_root="$cache/portaudio19-source/$version"
if [[ ! -f "$source_root/.complete" ]]; then
  rm -rf "$source_root"
  mkdir -p "$source_root"
  (cd "$source_root" && apt-get source -qq "portaudio19=$version" >/dev/null 2>&1) || {
    echo "setup-windows: apt-get source portaudio19=$version failed" >&2
    exit 1
  }
  touch "$source_root/.complete"
fi
source_dir="$(find "$source_root" -mindepth 1 -maxdepth 1 -type d -name 'portaudio*' | head -1)"

"$here/windows/build-portaudio.sh" "$source_dir" "$version"
