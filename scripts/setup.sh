#!/bin/sh
# Installs what building and testing need on Debian 12: system packages (only
# those missing) and the pinned Bravura music font from the npm registry.
set -eu
cd "$(dirname "$0")/.."

PACKAGES="cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libfluidsynth-dev librtmidi-dev timgm6mb-soundfont qt6-base-dev fonts-liberation2 qt6-svg-dev libpugixml-dev libzip-dev libsqlite3-dev poppler-utils desktop-file-utils appstream bash-completion ccache clang-format"

missing=""
for p in $PACKAGES; do
    dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"
done
# npm may come with a nodejs build that is not Debian's; only a missing command needs the package.
command -v npm >/dev/null 2>&1 || missing="$missing npm"
if [ -n "$missing" ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    echo "Installing:$missing"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing >/dev/null
fi

# The music font, pinned, with its SMuFL metadata, unpacked into the build tree.
FONT_VERSION=1.0.2
FONT_DIR=build/fonts/bravura
if [ ! -f "$FONT_DIR/bravura.otf" ] || [ "$(cat "$FONT_DIR/VERSION" 2>/dev/null)" != "$FONT_VERSION" ]; then
    mkdir -p "$FONT_DIR"
    tmp=$(mktemp -d)
    (cd "$tmp" && npm pack --silent "@vexflow-fonts/bravura@$FONT_VERSION" >/dev/null)
    tar -xzf "$tmp"/vexflow-fonts-bravura-$FONT_VERSION.tgz -C "$tmp"
    cp "$tmp/package/bravura.otf" "$tmp/package/metadata.json" "$tmp/package/LICENSE.txt" "$FONT_DIR/"
    echo "$FONT_VERSION" > "$FONT_DIR/VERSION"
    rm -rf "$tmp"
fi
