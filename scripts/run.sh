#!/bin/sh
# Installs what is needed, builds everything and starts the program on the
# bundled exercise library (build/bin/DefaultPath.txt names it). Arguments are
# passed on: a file to open.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
# A fuller General MIDI soundfont, so the built-in synthesizer sounds like a decent piano;
# the program takes the largest soundfont installed. Installed here only where Debian has
# it: the tests pin the small one, so it is not needed for building or testing.
if ! dpkg -s fluid-soundfont-gm >/dev/null 2>&1; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    candidate() { apt-cache policy fluid-soundfont-gm 2>/dev/null | grep -q 'Candidate: [0-9]'; }
    candidate || $SUDO apt-get update -qq || true
    if candidate; then
        echo "Installing: fluid-soundfont-gm"
        DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq fluid-soundfont-gm >/dev/null ||
            echo "fluid-soundfont-gm could not be installed; the small soundfont is used." >&2
    fi
fi
scripts/build.sh
exec build/bin/lorvane-dictation "$@"
