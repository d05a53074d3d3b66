#!/bin/sh
# Configures and builds everything into build/ (programs in build/bin). LORVANE_BENCH=OFF in
# the environment leaves the benchmarks out (the test path does); LORVANE_UNITY=ON compiles
# each library and test executable in batches of files (the test path does: a clean build
# then reads every header a fraction of the times); LORVANE_CMAKE_ARGS adds configuration
# options. The compiler cache is used where it is installed (scripts/setup.sh installs it).
set -eu
cd "$(dirname "$0")/.."
launcher=""
if command -v ccache >/dev/null 2>&1; then
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
    # Precompiled headers are cached too when ccache may ignore their time stamps.
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVANE_TESTS=ON \
    -DLORVANE_BENCH="${LORVANE_BENCH:-ON}" -DCMAKE_UNITY_BUILD="${LORVANE_UNITY:-OFF}" \
    $launcher ${LORVANE_CMAKE_ARGS:-} >/dev/null
ninja -C build -j"$(nproc)"
