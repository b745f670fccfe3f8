# Shared by the scripts beside it: moves to the top of the tree and installs what a fresh Debian 12 lacks.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."

jobs=${VELM_JOBS:-$(nproc)}

# need PACKAGE...: installs those of the Debian packages that are missing.
need() {
  local package missing=() sudo=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed' || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  ((EUID == 0)) || sudo=(sudo)
  echo "Installing ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# toolchain PRESET [PACKAGE...]: installs what builds the preset, and the packages given.
toolchain() {
  local packages=(cmake ninja-build g++ "${@:2}")
  case $1 in
    ppc440) packages+=(g++-powerpc-linux-gnu qemu-user) ;;
    clang) packages+=(clang) ;;
  esac
  need "${packages[@]}"
}

# configure PRESET: installs the preset's toolchain and what the tests need, then configures build/PRESET.
configure() {
  toolchain "$1" googletest python3-cryptography-vectors
  cmake --preset "$1" --log-level=WARNING >/dev/null
}

# build PRESET [TARGET...]
build() {
  local preset=$1
  shift
  cmake --build --preset "$preset" --parallel "$jobs" ${1:+--target "$@"}
}
