#!/usr/bin/env bash
# Fetches the music font, a pinned npm package, into the folder the build installs it from:
# Bravura.otf (checked against its SHA-256), metadata.json and LICENSE.txt. Nothing of it goes into the
# repository. A folder that already holds the pinned font is left as it is.
#
#   VELNOR_FONT_DIR       the font folder (default: the user's cache folder, velnor/bravura-<version>;
#                         the build's CMake cache variable of the same name defaults to the same place)
#   VELNOR_FONT_FALLBACK  a folder with a local copy, used only when npm cannot fetch the package and
#                         only when its Bravura.otf has the pinned SHA-256 (default: ../shared/fonts
#                         beside the repository)
set -euo pipefail

PACKAGE="@vexflow-fonts/bravura"
VERSION="1.0.2"
SHA256="dca2d90c88437a701b1c2e71fa54e76f9fa41d7deee935d74dc871ea66ecfdd2"
REPO="$(cd "$(dirname "$0")/.." && pwd)"
DEST="${VELNOR_FONT_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/velnor/bravura-$VERSION}"
FALLBACK="${VELNOR_FONT_FALLBACK:-$REPO/../shared/fonts}"

sha_of() { sha256sum "$1" | cut -d' ' -f1; }

if [ -f "$DEST/Bravura.otf" ] && [ -f "$DEST/metadata.json" ] && [ -f "$DEST/LICENSE.txt" ] \
   && [ "$(sha_of "$DEST/Bravura.otf")" = "$SHA256" ]; then
  exit 0
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
stage="$work/font"
mkdir -p "$stage"

fetched=false
if ! command -v npm >/dev/null 2>&1; then
  echo "warning: npm is not installed; the music font cannot be fetched." >&2
elif (cd "$work" && npm pack --silent "$PACKAGE@$VERSION" >pack.out 2>pack.err); then
  tarball="$work/$(tail -n 1 "$work/pack.out")"
  if ! tar -xzf "$tarball" -C "$work" package/bravura.otf package/metadata.json package/LICENSE.txt; then
    echo "error: $PACKAGE $VERSION does not hold bravura.otf, metadata.json and LICENSE.txt; the music font is not installed." >&2
    exit 1
  fi
  got="$(sha_of "$work/package/bravura.otf")"
  if [ "$got" != "$SHA256" ]; then
    echo "error: bravura.otf of $PACKAGE $VERSION has the SHA-256 $got, not the pinned $SHA256;" \
         "the music font is not installed." >&2
    exit 1
  fi
  cp "$work/package/bravura.otf" "$stage/Bravura.otf"
  cp "$work/package/metadata.json" "$stage/metadata.json"
  cp "$work/package/LICENSE.txt" "$stage/LICENSE.txt"
  fetched=true
else
  echo "warning: npm pack $PACKAGE@$VERSION failed: $(tail -n 3 "$work/pack.err" | tr '\n' ' ')" >&2
fi

if ! $fetched; then
  pick() { for f in "$@"; do [ -f "$FALLBACK/$f" ] && { echo "$FALLBACK/$f"; return 0; }; done; return 1; }
  if [ -f "$FALLBACK/Bravura.otf" ] && [ "$(sha_of "$FALLBACK/Bravura.otf")" = "$SHA256" ] \
     && metadata="$(pick metadata.json bravura_metadata.json)" && licence="$(pick LICENSE.txt OFL.txt)"; then
    echo "Using the local copy of the music font in $FALLBACK (it has the pinned SHA-256)."
    cp "$FALLBACK/Bravura.otf" "$stage/Bravura.otf"
    cp "$metadata" "$stage/metadata.json"
    cp "$licence" "$stage/LICENSE.txt"
  else
    echo "error: the music font ($PACKAGE $VERSION) could not be fetched with npm, and there is no local copy" \
         "with the pinned SHA-256 $SHA256 in $FALLBACK. Check the network (or npm's registry settings) and run" \
         "scripts/install-deps.sh again." >&2
    exit 1
  fi
fi

# Put in place whole: a build never sees half a font folder.
mkdir -p "$(dirname "$DEST")"
next="$DEST.new.$$"
rm -rf "$next"
cp -r "$stage" "$next"
rm -rf "$DEST"
mv "$next" "$DEST"
echo "Music font ($PACKAGE $VERSION) installed in $DEST"
