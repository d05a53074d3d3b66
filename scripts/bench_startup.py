#!/usr/bin/env python3
"""Cold start of lorvane-dictation to its first painted window with an exercise.

Runs the program N times (offscreen unless a display is given) with an exercise on the
command line; each run prints the moment its view first painted the exercise and quits.
Prints the median time from starting the process to that paint, and the median wall
time of the whole run (start, paint, exit)."""
import os
import statistics
import subprocess
import sys
import time

def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    program = os.path.join(root, "build", "bin", "lorvane-dictation")
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 11
    exercise = sys.argv[2] if len(sys.argv) > 2 else os.path.join(
        root, "build", "exercises", "library", "4 Chorale Dictation", "Four-Part Chorales.lvq",
        "04 Pivot-Chord Modulation, C to G.lvq")
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    paints, walls = [], []
    for _ in range(runs):
        start = time.monotonic_ns()
        out = subprocess.run([program, "--no-splash", "--quit-after-first-paint", exercise],
                             env=env, capture_output=True, text=True, timeout=60)
        end = time.monotonic_ns()
        for line in out.stdout.splitlines():
            if line.startswith("first-paint-monotonic-ns:"):
                paints.append((int(line.split()[1]) - start) / 1e6)
        walls.append((end - start) / 1e6)
    if not paints:
        sys.exit("the program never painted the exercise")
    print(f"runs: {len(paints)}")
    print(f"start to first painted exercise: median {statistics.median(paints):.1f} ms "
          f"(min {min(paints):.1f}, max {max(paints):.1f})")
    print(f"whole run with exit: median {statistics.median(walls):.1f} ms")

if __name__ == "__main__":
    main()
