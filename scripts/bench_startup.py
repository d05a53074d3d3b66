#!/usr/bin/env python3
"""Cold start of lorvane-dictation to its first painted exercise, beside GNU Solfege.

Each run starts the program with an exercise on the command line and a fresh user
(empty settings and data folders); the program prints the moment its view first painted
the exercise (--quit-after-first-paint) and quits. The scenarios:

  offscreen    Qt's offscreen platform, the bundled library
  X            an X server (Xvfb started here when $DISPLAY is unset), the bundled library
  X 2,000      a library of 2,000 exercises (copies of a bundled one) in 40 sets
  X 10,000     a library of 10,000 exercises in 200 sets
  X report     a progress report of 5,000 records in the user's data folder
  X solfege    GNU Solfege, to its main window mapped (when it is installed)

Under X the moment the top-level window is mapped is taken too, the same way for both
programs (a client of the X server watches the root window). The runs of the scenarios
take turns, so that a change of the machine's load touches them alike; the medians, the
fastest and slowest run, and the ratio to Solfege are printed.

usage: scripts/bench_startup.py [RUNS] [--baseline OTHER/lorvane-dictation]
RUNS defaults to 9; --baseline adds the bundled-library scenarios of another build of the
program (an older commit, say), measured in the same run."""
import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

try:
    from Xlib import X, display as xdisplay
except ImportError:
    # Debian's python3-xlib is in the system interpreter, which another python3 on the PATH
    # may hide.
    if sys.executable != "/usr/bin/python3" and os.path.exists("/usr/bin/python3"):
        os.execv("/usr/bin/python3", ["/usr/bin/python3"] + sys.argv)
    X = None

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = os.path.join(ROOT, "build", "bin", "lorvane-dictation")
LIBRARY = os.path.join(ROOT, "build", "exercises", "library")
EXERCISE = os.path.join(LIBRARY, "4 Chorale Dictation", "Four-Part Chorales.lvq",
                        "04 Pivot-Chord Modulation, C to G.lvq")


def start_x_server():
    """An Xvfb on a free display; returns (display name, process)."""
    if not shutil.which("Xvfb"):
        return None, None
    for number in range(90, 140):
        if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        proc = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1600x1000x24",
                                 "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return f":{number}", proc
            time.sleep(0.05)
        proc.kill()
    return None, None


def write_report(path, records, exercise_paths):
    """A progress report of that many records, as the program stores it."""
    def text(s):
        b = s.encode("utf-8")
        if len(b) < 0xFF:
            return struct.pack("<B", len(b)) + b
        return struct.pack("<BH", 0xFF, len(b)) + b
    out = bytearray(struct.pack("<H", records))
    for i in range(records):
        # The first record names its class (new-class tag, schema 1, the name); the others
        # refer to it (class tag 1).
        out += b"\xff\xff\x01\x00\x0d\x00CProgressNode" if i == 0 else b"\x01\x80"
        out += text(exercise_paths[i % len(exercise_paths)])
        out += struct.pack("<dI", (i * 37 % 101) * 1.0, 1700000000 + i * 60)
        out += text("pitch, rhythm, analysis, all")
    with open(path, "wb") as f:
        f.write(out)


def make_program_with_library(base, exercises):
    """A copy of the program whose library holds that many exercises in sets of 50."""
    bin_dir = os.path.join(base, "bin")
    library = os.path.join(base, "library")
    os.makedirs(bin_dir)
    shutil.copy2(PROGRAM, bin_dir)
    for i in range(exercises):
        folder = os.path.join(library, f"Level {i // 1000 + 1}", f"Set {i // 50 + 1:03}.lvq")
        os.makedirs(folder, exist_ok=True)
        shutil.copyfile(EXERCISE, os.path.join(folder, f"Exercise {i % 50 + 1:02}.lvq"))
    with open(os.path.join(bin_dir, "DefaultPath.txt"), "w") as f:
        f.write(library + "\n")
    return os.path.join(bin_dir, "lorvane-dictation")


class MapWatcher:
    """Tells when a program's first top-level window is mapped. Nothing else runs on the
    server meanwhile, so the first top-level window mapped after the start is the
    program's own (its properties cannot be read afterwards: ours is gone by then)."""

    def __init__(self, name):
        self.d = xdisplay.Display(name)
        self.root = self.d.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.d.sync()

    def first_map(self, proc, deadline):
        """The moment of the first map while proc runs (and until the deadline), or None."""
        while True:
            while self.d.pending_events():
                event = self.d.next_event()
                if event.type == X.MapNotify and not event.override:
                    return time.monotonic_ns()
            if proc.poll() is not None or time.monotonic() > deadline:
                self.d.sync()
                while self.d.pending_events():
                    event = self.d.next_event()
                    if event.type == X.MapNotify and not event.override:
                        return None  # mapped, but the moment was not seen in time
                return None
            time.sleep(0.0002)

    def drain(self):
        self.d.sync()
        while self.d.pending_events():
            self.d.next_event()


def run_ours(program, env, watcher):
    start = time.monotonic_ns()
    proc = subprocess.Popen([program, "--no-splash", "--quit-after-first-paint", EXERCISE],
                            env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    mapped = watcher.first_map(proc, time.monotonic() + 20) if watcher else None
    out, _ = proc.communicate(timeout=60)
    paint = None
    for line in out.splitlines():
        if line.startswith("first-paint-monotonic-ns:"):
            paint = (int(line.split()[1]) - start) / 1e6
    return paint, (mapped - start) / 1e6 if mapped else None


def run_solfege(env, watcher):
    start = time.monotonic_ns()
    proc = subprocess.Popen(["solfege"], env=env, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    mapped = watcher.first_map(proc, time.monotonic() + 30)
    proc.kill()
    proc.wait()
    return (mapped - start) / 1e6 if mapped else None


def main():
    args = sys.argv[1:]
    baseline = None
    if "--baseline" in args:
        at = args.index("--baseline")
        baseline = os.path.abspath(args[at + 1])
        del args[at:at + 2]
    runs = int(args[0]) if args else 9
    if not os.path.exists(PROGRAM):
        sys.exit("build the program first (scripts/build.sh)")
    work = tempfile.mkdtemp(prefix="lorvane-startup-")
    server = None
    try:
        disp = os.environ.get("DISPLAY")
        if not disp:
            disp, server = start_x_server()
        watcher = MapWatcher(disp) if disp and X else None
        if disp and not X:
            print("python3-xlib is missing: window map times are not taken")

        programs = {"bundled": PROGRAM, "baseline": baseline}
        for n in (2000, 10000):
            programs[n] = make_program_with_library(os.path.join(work, f"lib{n}"), n)
        report_data = os.path.join(work, "report-data")
        os.makedirs(os.path.join(report_data, "lorvane-dictation"))
        import getpass
        write_report(os.path.join(report_data, "lorvane-dictation", getpass.getuser() + ".lvr"),
                     5000, [EXERCISE] + [os.path.join(work, f"gone/{i}.lvq") for i in range(99)])

        scenarios = [("offscreen", "bundled", "offscreen", None)]
        if baseline:
            scenarios.append(("offscreen, baseline build", "baseline", "offscreen", None))
        if disp:
            scenarios += [("X", "bundled", "xcb", None), ("X 2,000 exercises", 2000, "xcb", None),
                          ("X 10,000 exercises", 10000, "xcb", None),
                          ("X 5,000-record report", "bundled", "xcb", report_data)]
            if baseline:
                scenarios.append(("X, baseline build", "baseline", "xcb", None))
        solfege = bool(disp and watcher and shutil.which("solfege"))
        paints = {s[0]: [] for s in scenarios}
        maps = {s[0]: [] for s in scenarios}
        solfege_maps = []
        for run in range(runs):
            for name, lib, platform, data in scenarios:
                home = tempfile.mkdtemp(dir=work)
                env = dict(os.environ, QT_QPA_PLATFORM=platform,
                           XDG_CONFIG_HOME=os.path.join(home, "config"),
                           XDG_DATA_HOME=data or os.path.join(home, "data"))
                if platform == "xcb":
                    env["DISPLAY"] = disp
                if watcher:
                    watcher.drain()
                paint, mapped = run_ours(programs[lib], env,
                                         watcher if platform == "xcb" else None)
                if paint is not None:
                    paints[name].append(paint)
                if mapped is not None:
                    maps[name].append(mapped)
            if solfege:
                home = tempfile.mkdtemp(dir=work)
                env = dict(os.environ, DISPLAY=disp, HOME=home)
                watcher.drain()
                t = run_solfege(env, watcher)
                if t is not None:
                    solfege_maps.append(t)

        def line(label, values):
            if not values:
                return f"{label:32} no result"
            return (f"{label:32} median {statistics.median(values):7.1f} ms  "
                    f"(min {min(values):6.1f}, max {max(values):6.1f}, {len(values)} runs)")

        print(f"runs per scenario: {runs}")
        print("start to first painted exercise:")
        for name, *_ in scenarios:
            print("  " + line(name, paints[name]))
        if any(maps.values()):
            print("start to main window mapped:")
            for name, *_ in scenarios:
                if maps[name]:
                    print("  " + line(name, maps[name]))
        if solfege_maps:
            print("  " + line("GNU Solfege", solfege_maps))
            solf = statistics.median(solfege_maps)
            if paints.get("X"):
                print(f"GNU Solfege's window mapped / our first painted exercise under X: "
                      f"{solf / statistics.median(paints['X']):.1f}x")
            if maps.get("X"):
                print(f"GNU Solfege's window mapped / our window mapped under X: "
                      f"{solf / statistics.median(maps['X']):.1f}x")
        for platform, base in (("offscreen", "offscreen, baseline build"), ("X", "X, baseline build")):
            if paints.get(platform) and paints.get(base):
                print(f"baseline / this build, first paint {platform}: "
                      f"{statistics.median(paints[base]) / statistics.median(paints[platform]):.2f}x")
    finally:
        if server:
            server.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
