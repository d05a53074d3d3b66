#!/bin/sh
# Configures and builds everything into build/ (programs in build/bin).
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVANE_TESTS=ON -DLORVANE_BENCH=ON >/dev/null
ninja -C build -j"$(nproc)"
