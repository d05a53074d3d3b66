#!/bin/sh
# Opens the settings, options and report windows in the running program under Xvfb, with
# real key presses, and keeps a picture of each in docs/dialogs/. The program runs with a
# settings folder and a user folder of its own, holding a made-up progress report of a
# student's term, so nothing of the user's is read or changed.
# Needs: a build (scripts/build.sh), xvfb, xdotool, imagemagick and python3 (installed here
# when missing).
set -eu
cd "$(dirname "$0")/.."
missing=""
for p in xvfb xdotool imagemagick python3; do dpkg -s "$p" >/dev/null 2>&1 || missing="$missing $p"; done
if [ -n "$missing" ]; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq $missing >/dev/null
fi

OUT=docs/dialogs
mkdir -p "$OUT"
WORK=$(mktemp -d)
trap 'kill $APP $XVFB 2>/dev/null || true; rm -rf "$WORK"' EXIT
LIB=$(head -n 1 build/bin/DefaultPath.txt)
EXERCISE="$LIB/2 Melodic Dictation/1 Treble Clef.lvq/01 C Major, Stepwise.lvq"
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
mkdir -p "$XDG_DATA_HOME/lorvane-dictation"
USER_NAME=$(id -un)

# A term of evaluations: four sets, scores rising with some slips, over five months.
python3 - "$LIB" "$XDG_DATA_HOME/lorvane-dictation/$USER_NAME.lvr" <<'PY'
import struct, sys, time, random
lib, out = sys.argv[1], sys.argv[2]
sets = ["1 Rhythmic Dictation/1 Simple Meters.lvq/0%d Exercise.lvq",
        "2 Melodic Dictation/1 Treble Clef.lvq/0%d Exercise.lvq",
        "3 Two-Part Dictation/1 Two Staffs.lvq/0%d Exercise.lvq",
        "4 Chorale Dictation/Four-Part Chorales.lvq/0%d Exercise.lvq"]
options = ["rhythm, all", "pitch, rhythm, sop", "pitch, rhythm, sop, bass",
           "pitch, rhythm, analysis, sop, bass"]
random.seed(7)
start = int(time.time()) - 150 * 86400
recs = []
for i in range(46):
    k = min(3, i // 12)
    score = max(5.0, min(100.0, 52 + i * 0.9 + random.uniform(-14, 12)))
    recs.append((lib + "/" + sets[k] % (1 + i % 4), round(score, 2),
                 start + int(i * 3.2 * 86400) + random.randint(8, 20) * 3600, options[k]))
def s(t):
    b = t.encode("latin-1")
    return struct.pack("<B", len(b)) + b
data = struct.pack("<H", len(recs))
for n, (path, score, t, opt) in enumerate(recs):
    data += (struct.pack("<HHH", 0xFFFF, 1, 13) + b"CProgressNode") if n == 0 else struct.pack("<H", 0x8001)
    data += s(path) + struct.pack("<dI", score, t) + s(opt)
open(out, "wb").write(data)
PY

Xvfb :97 -screen 0 1280x900x24 >/dev/null 2>&1 &
XVFB=$!
export DISPLAY=:97
sleep 1
build/bin/lorvane-dictation --no-splash >/dev/null 2>&1 &
APP=$!
sleep 4
MAIN=$(xdotool search --sync --onlyvisible --name "Lorvane Dictation" | head -n 1)

# Keys to the focused window; a picture of the window with the given title.
keys() {
    for k in "$@"; do xdotool key --clearmodifiers "$k"; sleep 0.5; done
}
snap() {  # snap NAME TITLE
    win=$(xdotool search --sync --onlyvisible --name "^$2\$" | tail -n 1)
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    sleep 0.8
    import -window "$win" "$OUT/$1.png"
}
focus() {  # focus TITLE: without a window manager a closed dialog leaves no focus behind
    win=$(xdotool search --sync --onlyvisible --name "^$1\$" | tail -n 1)
    xdotool windowfocus --sync "$win" 2>/dev/null || true
    sleep 0.3
}
main() {  # keys to the main window (no window manager: focus it by hand)
    xdotool windowfocus --sync "$MAIN"
    keys "$@"
}

main alt+v c; snap colors "Colors"; keys Escape
main alt+f l; snap evaluation-options "Evaluation Options"
keys ctrl+Tab ctrl+Tab; snap evaluation-options-voices "Evaluation Options"
keys ctrl+Tab; snap evaluation-options-solo-voices "Evaluation Options"
keys ctrl+Tab; snap evaluation-options-analysis "Evaluation Options"; keys Escape
main alt+p c; snap click-track "Click Track Settings"; keys Escape
main alt+p m; snap midi-settings "MIDI Settings"
keys alt+s; snap select-program "Select Program"; keys Escape
focus "MIDI Settings"; keys Escape
main alt+p o; snap tonic-options "Tonic Triad and Pitches Options"; keys Escape
main alt+f s; snap progress-report "Progress Report"
keys alt+f; snap filters-dates "Filters"
keys ctrl+Tab; snap filters-directories "Filters"
keys ctrl+Tab; snap filters-score "Filters"; keys Return
focus "Progress Report"; keys alt+p; snap select-records "Select Records"; keys Escape
focus "Progress Report"; keys alt+r
snap progress-report "Progress Report"; keys Escape
# The range dialog needs an exercise of several measures (the bundled library is built
# with the program).
if [ -f "$EXERCISE" ]; then
    main ctrl+o
    sleep 1
    xdotool type --delay 20 "$EXERCISE"
    keys Return
    sleep 2
    main alt+p r; snap play-range "Play Measure Range"; keys Escape
else
    echo "No exercise library in the build: the range dialog is left out." >&2
fi
echo "Pictures in $OUT:"
ls "$OUT"
