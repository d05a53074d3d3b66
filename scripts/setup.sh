#!/bin/sh
# Installs the Debian 12 packages that building and testing use, and those named as
# arguments (scripts/package.sh adds the packaging tools): only those missing, with sudo when
# not root. Nothing else is fetched: the music font is in the tree. A failed apt step says
# which step failed and which packages were missing, and the script stops with its status.
set -eu
cd "$(dirname "$0")/.."

# What the build, the tests and the checks run: the compiler and the
# libraries, the interface and score fonts, the validators and tools the tests call
# (desktop-file-validate, appstreamcli, man, file, pdftoppm).
PACKAGES="cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
libfluidsynth-dev librtmidi-dev timgm6mb-soundfont qt6-base-dev qt6-svg-dev libpugixml-dev
libzip-dev fonts-dejavu-core fonts-liberation2 fontconfig poppler-utils desktop-file-utils appstream
bash-completion man-db file ccache clang-format $*"

missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
        echo "setup.sh: these packages are missing and sudo is not installed:$missing" >&2
        echo "setup.sh: install them as root (apt-get install$missing), then run again." >&2
        exit 1
    fi
    SUDO="sudo"
fi
echo "Installing:$missing"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# Runs one apt step quietly; on failure prints the step, its output and the packages.
apt_step() {
    $SUDO env DEBIAN_FRONTEND=noninteractive "$@" >"$log" 2>&1 || {
        status=$?
        cat "$log" >&2
        echo "setup.sh: '$*' failed (exit status $status)." >&2
        echo "setup.sh: the packages still missing are:$missing" >&2
        exit "$status"
    }
}
apt_step apt-get update
# shellcheck disable=SC2086 # one word per package
apt_step apt-get install -y $missing
