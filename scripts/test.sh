#!/bin/sh
# Installs what is needed, builds everything and runs every test; then runs the
# tests again in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVANE_SANITIZE=ON \
    -DLORVANE_BENCH=OFF >/dev/null
ninja -C build-asan -j"$(nproc)"
cd build-asan
ctest --output-on-failure -j"$(nproc)"
