#!/bin/sh
# Installs what is needed, builds everything and starts the program on the
# bundled exercise library.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
library=$(head -n 1 build/bin/DefaultPath.txt 2>/dev/null || true)
if [ -x build/bin/lorvane-dictation ]; then
    exec build/bin/lorvane-dictation "$@"
fi
# Until the window lands, the command-line tool shows the library's first exercise.
first=$(find "${library:-exercises}" -name '*.lvq' -type f 2>/dev/null | sort | head -n 1)
if [ -z "$first" ]; then
    echo "No compiled exercise found in ${library:-build/exercises}." >&2
    exit 1
fi
echo "Exercise library: $library"
echo "First exercise: $first"
exec build/bin/lorvane dump "$first"
