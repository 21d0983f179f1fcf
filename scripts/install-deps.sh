#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, then the music font
# (scripts/fetch-font.sh, a pinned npm package checked against its SHA-256).
# Idempotent: apt-get runs only when a package is missing, the font is fetched only when not there.
set -euo pipefail

PACKAGES=(
  cmake ninja-build ccache g++ lld pkg-config
  qtbase5-dev qtbase5-dev-tools qttools5-dev qttools5-dev-tools
  libqt5sql5-ibase libqt5sql5-sqlite libqt5svg5-dev qtscript5-dev libqt5xmlpatterns5-dev
  firebird3.0-server-core firebird3.0-utils firebird-dev libfbclient2
  libsass-dev libargon2-dev libquazip1-qt5-dev zlib1g-dev
  libogg-dev libvorbis-dev libopus-dev libopusfile-dev libspeexdsp-dev
  libfluidsynth-dev timgm6mb-soundfont fluid-soundfont-gm musescore-general-soundfont-small libasound2-dev libsndfile1-dev
  libbenchmark-dev iso-codes fonts-liberation fonts-noto-core fonts-open-sans
  xvfb xauth x11-utils imagemagick openbox xdotool libxcb1-dev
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

# Another package manager at work (unattended upgrades, a second set-up) holds apt's locks: wait for
# it, up to APT_LOCK_WAIT seconds in all (600 by default), instead of failing at once. dpkg's own lock
# is waited for by apt itself; the package lists' lock of "apt-get update" is retried here.
APT_LOCK_WAIT=${APT_LOCK_WAIT:-600}
apt_deadline=$((SECONDS + APT_LOCK_WAIT))
apt_get() {
  local log status left
  log=$(mktemp)
  while :; do
    left=$((apt_deadline - SECONDS))
    [ "$left" -gt 0 ] || left=1
    status=0
    $SUDO apt-get -o DPkg::Lock::Timeout="$left" "$@" 2>"$log" || status=$?
    cat "$log" >&2
    if [ "$status" -eq 0 ]; then
      rm -f "$log"
      return 0
    fi
    if ! grep -qE 'Could not get lock|Unable to lock|is another process using it' "$log" \
       || [ "$SECONDS" -ge "$apt_deadline" ]; then
      rm -f "$log"
      return "$status"
    fi
    echo "Another package manager holds the lock; waiting ($((apt_deadline - SECONDS)) s left)..." >&2
    sleep "${APT_LOCK_RETRY_PAUSE:-5}"
  done
}

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  apt_get update -qq
  DEBIAN_FRONTEND=noninteractive apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

bash "$(dirname "$0")/fetch-font.sh"
