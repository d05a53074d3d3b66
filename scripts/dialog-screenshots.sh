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
export XDG_CONFIG_HOME="$WORK/config" XDG_DATA_HOME="$WORK/data"
mkdir -p "$XDG_DATA_HOME/lorvane-dictation"
USER_NAME=$(id -un)

# A term of evaluations: four sets, scores rising with some slips, over five months.
python3 - "$LIB" "$XDG_DATA_HOME/lorvane-dictation/$USER_NAME.lvr" <<'PY'
import struct, sys, time, random
lib, out = sys.argv[1], sys.argv[2]
sets = ["1 Rhythmic Dictation/1 Simple Meters.lvq/0%d Exercise.lvq",
        "2 Melodic Dictation/1 Stepwise Melodies.lvq/0%d Exercise.lvq",
        "3 Two-Part Dictation/1 Outer Voices.lvq/0%d Exercise.lvq",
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

# Keys to the main window, then a picture of the window that opened with the given title.
shoot() {  # shoot NAME TITLE KEYS...
    name=$1 title=$2
    shift 2
    xdotool windowactivate --sync "$MAIN" 2>/dev/null || xdotool windowfocus --sync "$MAIN"
    for k in "$@"; do xdotool key --clearmodifiers "$k"; sleep 0.4; done
    win=$(xdotool search --sync --onlyvisible --name "^$title\$" | tail -n 1)
    sleep 0.8
    import -window "$win" "$OUT/$name.png"
    xdotool key --window "$win" Escape
    sleep 0.6
}

shoot colors "Colors" alt+v c
shoot answer-colors "Colors" alt+v a
shoot evaluation-options "Evaluation Options" alt+f l
shoot click-track "Click Track Settings" alt+p c
shoot midi-settings "MIDI Settings" alt+p m
shoot tonic-options "Tonic Triad and Pitches Options" alt+p o
shoot progress-report "Progress Report" alt+f s
echo "Pictures in $OUT:"
ls "$OUT"
