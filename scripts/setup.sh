#!/usr/bin/env bash
# Installs the Debian packages the build, the tests, the fuzz targets (clang with its sanitizer and
# libFuzzer runtimes) and the game need, skipping what is present.
# Runs apt-get through sudo when we are not root; does nothing when everything is there.
set -euo pipefail

PACKAGES=(
  cmake g++ make pkg-config
  libsdl2-dev libepoxy-dev libbox2d-dev nlohmann-json3-dev libsqlite3-dev
  libglu1-mesa-dev libstb-dev fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth libgl1-mesa-dri
  libcurl4-openssl-dev
  clang libclang-rt-14-dev libfuzzer-14-dev
)

missing=()
for p in "${PACKAGES[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=()
if [[ $(id -u) -ne 0 ]]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "setup: missing packages (${missing[*]}) and no sudo to install them; install them as root" >&2
    exit 1
  fi
  SUDO=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
