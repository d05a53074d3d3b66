#!/bin/sh
# Builds the Debian packages from the source package in debian/, the way Debian builds them:
# dpkg-buildpackage -us -uc -b on a clean copy of the tree (build/package/), with only the
# build dependencies and no network; then checks them with lintian --pedantic. Leaves in
# build/ the three packages, lorvane-dictation_VERSION_ARCH.deb, lorvane-dictation-data_VERSION_all.deb
# and fonts-bravura_VERSION_all.deb,
# the detached debug symbols (lorvane-dictation-dbgsym_VERSION_ARCH.deb) and the .changes
# and .buildinfo files. Install them with
#   sudo apt install ./build/lorvane-dictation_*.deb ./build/lorvane-dictation-data_*.deb \
#       ./build/fonts-bravura_*.deb
set -eu
cd "$(dirname "$0")/.."
# The build dependencies (setup.sh installs them with the rest) and the packaging tools.
scripts/setup.sh debhelper dpkg-dev fakeroot lintian
dpkg-checkbuilddeps

version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg-architecture -q DEB_HOST_ARCH)
tree=build/package
src=$tree/lorvane-dictation-${version%-*}
rm -rf "$tree"
mkdir -p "$src"
# The files of the checkout, without build trees or other files git ignores.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files -z --cached --others --exclude-standard |
        tar --null --ignore-failed-read -T - -cf - 2>/dev/null | tar -xf - -C "$src"
else
    tar --exclude='./build' --exclude='./build-*' -cf - . | tar -xf - -C "$src"
fi

# The compiler cache speeds up a rebuild where it is installed (CMake reads the launcher
# from the environment); the packages are the same without it.
if command -v ccache >/dev/null 2>&1 && [ -z "${CMAKE_CXX_COMPILER_LAUNCHER:-}" ]; then
    export CMAKE_CXX_COMPILER_LAUNCHER=ccache
    export CCACHE_BASEDIR="$PWD/$src"
fi
case " ${DEB_BUILD_OPTIONS:-} " in
    *" parallel="*) ;;
    *) export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=$(nproc)" ;;
esac
log=$tree/build.log
echo "Building the Debian packages (log: $log)"
if ! (cd "$src" && dpkg-buildpackage -us -uc -b) >"$log" 2>&1; then
    tail -n 25 "$log" | cut -c1-400 >&2
    echo "package.sh: dpkg-buildpackage failed; the whole log is in $log" >&2
    exit 1
fi

changes=$tree/lorvane-dictation_${version}_${arch}.changes
# Every tag lintian reports is shown; an error or a warning fails the script.
lintian --pedantic --display-info "$changes" >"$tree/lintian.log" 2>&1 || true
cat "$tree/lintian.log"
if grep -q '^[EW]: ' "$tree/lintian.log"; then
    echo "package.sh: lintian reports errors or warnings (see $tree/lintian.log)" >&2
    exit 1
fi

for f in $(sed -n '/^Files:/,/^[^ ]/s/^ [^ ]* [^ ]* [^ ]* [^ ]* //p' "$changes") \
    "$(basename "$changes")"; do
    mv -f "$tree/$f" build/
    echo "build/$f"
done
rm -rf "$src"
echo "Install with: sudo apt install ./build/lorvane-dictation_${version}_${arch}.deb" \
    "./build/lorvane-dictation-data_${version}_all.deb ./build/fonts-bravura_${version}_all.deb"
