#!/bin/sh
# Builds the libFuzzer targets with clang and runs one of them, on one core, until the time
# or the number of runs is used up (whichever comes first; runs -1: no limit).
# usage: scripts/fuzz.sh [score|state|harmony|report|musicxml] [seconds] [runs]
set -eu
cd "$(dirname "$0")/.."
name=${1:-score}
secs=${2:-120}
runs=${3:--1}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLORVANE_FUZZ=ON -DLORVANE_TESTS=OFF -DLORVANE_BENCH=OFF >/dev/null
ninja -C build-fuzz -j"${JOBS:-2}" "fuzz_$name"
corpus="tests/data/$name-corpus"
work="build-fuzz/corpus-$name"
mkdir -p "$corpus" "$work"
# New crashes land in the regression corpus, which a ctest case reads.
./build-fuzz/bin/"fuzz_$name" -max_total_time="$secs" -runs="$runs" -max_len=65536 \
    -rss_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$corpus/" "$work" "$corpus"
