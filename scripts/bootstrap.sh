#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, when missing.
# Does nothing when everything is present.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev libicu-dev libpugixml-dev libssl-dev libsqlite3-dev
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsndfile1-dev
  # the avatar download
  libcurl4-openssl-dev
  # scripts/check_layers.py (the layer check of make test)
  python3
  fonts-dejavu-core xvfb xauth
  # the game's reading face and its dyslexia-friendly face
  fonts-sil-andika fonts-opendyslexic
  # scripts/colour-vision.sh
  imagemagick
  # scripts/soak.sh (resident memory of each run); the window tests click with xdotool
  time xdotool
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "bootstrap: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
  sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
