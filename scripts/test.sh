#!/bin/sh
# Installs what is needed, checks the tree (includes go only down the layers, every file as
# clang-format writes it), builds everything but the benchmarks and runs every test; then runs
# the tests again in a build with AddressSanitizer and UndefinedBehaviorSanitizer.
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/check-includes.sh
scripts/check-format.sh
# Both builds compile each library and test executable as one unity file (its .cpp files
# included into one), which reads the Qt, GoogleTest and standard headers once per target
# instead of once per file: a clean build takes a third of the time. The test files are
# compiled without debug information, to compile and link faster: a failing test names its
# file and line anyway, and the libraries keep theirs.
build_options="-DCMAKE_UNITY_BUILD_BATCH_SIZE=0 -DLORVANE_TEST_COMPILE_OPTIONS=-g0"
LORVANE_BENCH=OFF LORVANE_UNITY=ON LORVANE_CMAKE_ARGS="$build_options" scripts/build.sh
(cd build && ctest --output-on-failure -j"$(nproc)")

launcher=""
if command -v ccache >/dev/null 2>&1; then
    launcher="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
    export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
fi
# The sanitized tests run a process per test executable rather than per test: starting a
# sanitized program is slow, and each still runs every test.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVANE_SANITIZE=ON \
    -DLORVANE_BENCH=OFF -DCMAKE_UNITY_BUILD=ON -DLORVANE_TEST_WHOLE_EXECUTABLES=ON \
    $build_options $launcher >/dev/null
ninja -C build-asan -j"$(nproc)"
cd build-asan
ctest --output-on-failure -j"$(nproc)"
