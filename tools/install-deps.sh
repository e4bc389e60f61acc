#!/usr/bin/env bash
# Installs every Debian package that building, running and testing need,
# and any named as arguments (tools/fuzz.sh names the fuzzing compiler).
# Idempotent: packages already present are left alone.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libbullet-dev libsdl2-dev libepoxy-dev libopenal-dev
  libglm-dev libfmt-dev nlohmann-json3-dev libcli11-dev libtweeny-dev libstb-dev
  libsigc++-3.0-dev
  fonts-dejavu-core xvfb xauth
  python3 clang-format-14
  libgl1-mesa-dri libglx-mesa0 libegl-mesa0
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
