#!/bin/sh
# Builds the libFuzzer targets with clang and runs one of them for a while.
# usage: scripts/fuzz.sh [score|harmony|report] [seconds]
set -eu
cd "$(dirname "$0")/.."
name=${1:-score}
secs=${2:-120}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLORVANE_FUZZ=ON -DLORVANE_TESTS=OFF -DLORVANE_BENCH=OFF >/dev/null
ninja -C build-fuzz "fuzz_$name"
corpus="tests/data/$name-corpus"
work="build-fuzz/corpus-$name"
mkdir -p "$corpus" "$work"
# New crashes land in the regression corpus, which a ctest case reads.
./build-fuzz/bin/"fuzz_$name" -max_total_time="$secs" -max_len=65536 -rss_limit_mb=1024 \
    -artifact_prefix="$corpus/crash-" "$work" "$corpus"
