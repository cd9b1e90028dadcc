#!/usr/bin/env bash
# Installs the Debian packages Talvex needs to build, run and test; skips what is present.
set -euo pipefail

packages=(
  cmake g++ ninja-build pkg-config
  qt6-base-dev libqt6opengl6-dev libqt6svg6 qt6-svg-dev libxcb1-dev
  libgl-dev libegl-dev libgl1-mesa-dri libegl-mesa0
  xvfb xauth fonts-dejavu-core
  libgtest-dev libbenchmark-dev zlib1g-dev clang
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libwebp-dev libgif-dev
  librlottie-dev
)
# The browser tests' Chromium, Node.js and npm (unless the machine has its own), and
# Emscripten, which rebuilds the web player's WebAssembly: for the test command only.
if [[ "${1:-}" == "--tests" ]]; then
  packages+=(chromium emscripten)
  command -v node >/dev/null || packages+=(nodejs)
  command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -ne 0 ]] && sudo="sudo"
echo "Installing: ${missing[*]}" >&2
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
