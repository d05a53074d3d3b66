#!/bin/sh
# Builds the Debian package build/lorvane-dictation_VERSION_amd64.deb: a release build of the
# two programs with Debian's compiler and hardening flags in build/package (tests and
# benchmarks left out), then CPack's DEB generator. Install it with
#   sudo apt install ./build/lorvane-dictation_*.deb
set -eu
cd "$(dirname "$0")/.."
scripts/setup.sh
# dpkg-shlibdeps (the package's library dependencies) and dpkg-buildflags.
if ! command -v dpkg-shlibdeps >/dev/null 2>&1; then
    SUDO=""
    [ "$(id -u)" -ne 0 ] && SUDO="sudo"
    echo "Installing: dpkg-dev"
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq dpkg-dev >/dev/null
fi

TREE=build/package
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
LAUNCHER=""
command -v ccache >/dev/null 2>&1 && LAUNCHER="-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"
cmake -S . -B "$TREE" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLORVANE_TESTS=OFF \
    -DLORVANE_BENCH=OFF -DCMAKE_CXX_FLAGS="$CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
    $LAUNCHER >/dev/null
ninja -C "$TREE" -j"$(nproc)"

rm -f "$TREE"/lorvane-dictation_*.deb
(cd "$TREE" && cpack -G DEB >/dev/null)
for deb in "$TREE"/lorvane-dictation_*.deb; do
    mv -f "$deb" build/
    echo "build/$(basename "$deb")"
done
