#!/usr/bin/env bash
# Set-up for the Windows build and its tests: the mingw-w64 cross compiler,
# Wine, and PortAudio for Windows built from Debian's portaudio19 source
# package into a cache folder outside the repository. Idempotent: what is
# already there is kept.
#
# Environment: ENDPOINTCTL_CACHE  cache folder (default ~/.cache/endpointctl)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
cache="${ENDPOINTCTL_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/endpointctl}"

packages=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix wine wine64 dpkg-dev cmake ninja-build python3 python3-pytest pulseaudio pulseaudio-utils)

sudo_cmd=()
[[ "$(id -u)" == 0 ]] || sudo_cmd=(sudo)

# Source entries for apt-get source, derived from the machine's own Debian
# entries (same hosts, suites and keys), in a file of our own.
add_source_entries() {
  local target=/etc/apt/sources.list.d/endpointctl-deb-src.sources
  if grep -rqsE '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null; then
    return 1
  fi
  local derived
  derived="$(python3 "$here/windows/derive_deb_src.py")"
  if [[ -z "$derived" ]]; then
    echo "setup-windows: no Debian entries in the apt sources to derive source entries from" >&2
    exit 1
  fi
  printf '%s\n' "$derived" | "${sudo_cmd[@]}" tee "$target" >/dev/null
  return 0
}

missing=()
for package in "${packages[@]}"; do
  status="$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)"
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done
refreshed=0
if add_source_entries || ((${#missing[@]})); then
  "${sudo_cmd[@]}" apt-get update -qq
  refreshed=1
fi
if ((${#missing[@]})); then
  echo "setup-windows: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# PortAudio's source, unpacked once per Debian version.
version="$(apt-cache showsrc portaudio19 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1)"
if [[ -z "$version" && "$refreshed" == 0 ]]; then
  "${sudo_cmd[@]}" apt-get update -qq
  version="$(apt-cache showsrc portaudio19 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -1)"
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
