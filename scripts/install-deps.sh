#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, then the music font
# (scripts/fetch-font.sh, a pinned npm package checked against its SHA-256).
# Idempotent: apt-get runs only when a package is missing, the font is fetched only when not there.
set -euo pipefail

PACKAGES=(
  cmake ninja-build ccache g++ pkg-config
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools
  libqt5sql5-ibase libqt5sql5-sqlite libqt5svg5-dev qtscript5-dev libqt5xmlpatterns5-dev
  firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2
  libsass-dev libargon2-dev libquazip1-qt5-dev zlib1g-dev
  libogg-dev libvorbis-dev libopus-dev libopusfile-dev libspeexdsp-dev
  libfluidsynth-dev timgm6mb-soundfont musescore-general-soundfont-small libasound2-dev libsndfile1-dev
  libbenchmark-dev iso-codes fonts-liberation fonts-noto-core fonts-open-sans
  xvfb xauth x11-utils imagemagick
  openssl
  abcmidi midicsv python3-mido
  sox
  vorbis-tools opus-tools ffmpeg sndfile-programs libavformat-dev libavcodec-dev libavutil-dev
  espeak-ng aubio-tools
  libxml2-utils musescore3 lilypond
  python3
  qtdeclarative5-dev zint poppler-utils qpdf zbar-tools python3-html5lib
)

# The music font comes as an npm package: Debian's npm fetches it when no npm is there.
command -v npm >/dev/null 2>&1 || PACKAGES+=(npm)

# One dpkg-query for every package (a package dpkg does not know prints nothing).
declare -A installed=()
while read -r name status; do
  [ "$status" = "install ok installed" ] && installed["${name%%:*}"]=1
done < <(dpkg-query -W -f='${Package} ${Status}\n' "${PACKAGES[@]}" 2>/dev/null || true)
missing=()
for p in "${PACKAGES[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

bash "$(dirname "$0")/fetch-font.sh"
