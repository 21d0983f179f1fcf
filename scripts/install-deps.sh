#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need.
# Idempotent: apt-get runs only when a package is missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build ccache g++ pkg-config
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools
  libqt5sql5-ibase libqt5sql5-sqlite libqt5svg5-dev qtscript5-dev libqt5xmlpatterns5-dev
  firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2
  libsass-dev libargon2-dev libquazip1-qt5-dev zlib1g-dev
  libogg-dev libvorbis-dev libopus-dev libopusfile-dev libspeexdsp-dev
  libfluidsynth-dev timgm6mb-soundfont libasound2-dev libsndfile1-dev
  libbenchmark-dev iso-codes fonts-liberation fonts-noto-core
  xvfb xauth x11-utils imagemagick
  openssl
  sox espeak-ng aubio-tools
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
