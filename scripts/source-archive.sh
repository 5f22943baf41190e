#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes OUT_DIR/vornik-<version>-source.tar.xz: what whoever passes the
# program on must pass on with it, vornik.exe (windows) or the portable Linux
# programs (linux; Qt's source and options are the same for both
# architectures). The project's source at the commit built (with any
# uncommitted changes to its files), Qt's source exactly as built (Debian's
# qt6-base with its patches applied) with the options used, and REBUILD.txt,
# which says how to rebuild and relink.
# Usage: source-archive.sh windows|linux QT_PREFIX OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
usage="usage: source-archive.sh windows|linux QT_PREFIX OUT_DIR"
target=${1:?$usage}
qt=${2:?$usage}
out=${3:?$usage}
fail() {
    echo "source-archive: $*" >&2
    exit 1
}
version=$(project_version)
[ -n "$version" ] || fail "no version in CMakeLists.txt"
case $target in
windows)
    title="Vornik $version for Windows: the source of vornik.exe"
    script=scripts/windows.sh
    made="builds and tests the program and makes the installer"
    toolchain=mingw-w64-x86_64.cmake
    preset=windows
    built="vornik.exe and THIRD-PARTY-NOTICES.txt are then in vornik/build/win64"
    environment="VORNIK_WINDOWS_QT=\$PWD/../qt"
    qt_environment=
    ;;
linux)
    title="Vornik $version for Linux (x86_64, arm64): the source of the portable program"
    script=scripts/linux-portable.sh
    made="builds and tests the program for both architectures and makes the packages"
    toolchain=linux-portable.cmake
    preset=linux-amd64
    built="vornik and THIRD-PARTY-NOTICES.txt are then in vornik/build/linux-amd64
    (the program in window/). For arm64, write arm64 for amd64 throughout"
    environment="VORNIK_LINUX_QT=\$PWD/../qt VORNIK_SYSROOT=\$(scripts/linux-sysroot.sh amd64 sysroot)"
    qt_environment="VORNIK_PORTABLE_ARCH=amd64 VORNIK_SYSROOT=\$(vornik/scripts/linux-sysroot.sh amd64 sysroot) "
    ;;
*) fail "$usage" ;;
esac

shopt -s nullglob
qt_sources=("$qt"/share/vornik/qt6-base-*-source.tar.xz)
[ ${#qt_sources[@]} -eq 1 ] || fail "$qt holds no source archive of Qt; build Qt with scripts/static-qt.sh"
name=vornik-$version-source
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/$name"

# The files git knows, as they are in the work tree: what was built.
commit=$(git rev-parse HEAD) || fail "the source is not a git work tree"
changes=
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
    changes=" with changes not yet committed"
fi
mkdir -p "$scratch/$name/vornik"
git ls-files -z | tar --null -T - --ignore-failed-read -cf - | tar -C "$scratch/$name/vornik" -xf -
cp "${qt_sources[0]}" "$qt/share/vornik/qt-configure-options.txt" "$scratch/$name/"
qt_archive=$(basename "${qt_sources[0]}")
cat >"$scratch/$name/REBUILD.txt" <<TEXT
$title

vornik/
    the program's source, commit $commit$changes
$qt_archive
    Qt's source as built: Debian's qt6-base source with Debian's patches
    applied
qt-configure-options.txt
    the options Qt was built with

Rebuild on Debian 12 (amd64), as the program was built:

    cd vornik && $script

This installs the Debian packages it needs, builds Qt from Debian's source
with the same options, $made.

Relink with a changed Qt (the GNU LGPL, version 3, section 4 d):

 1. Unpack $qt_archive, change Qt as you like, and build and install it with
    the options of qt-configure-options.txt and the toolchain file
    vornik/cmake/$toolchain:
        ${qt_environment}cmake -S qt6-base-... -B qt-build -G Ninja -DCMAKE_INSTALL_PREFIX=\$PWD/qt \\
            -DCMAKE_TOOLCHAIN_FILE=\$PWD/vornik/cmake/$toolchain OPTIONS...
        cmake --build qt-build && cmake --install qt-build
 2. Record Qt's third-party parts for the notices:
        python3 vornik/scripts/third-party-notices.py record qt6-base-... qt-build qt/share/vornik/attribution
 3. Build the program against it:
        cd vornik && $environment cmake --preset $preset &&
            cmake --build --preset $preset --target vornik
    $built.
TEXT
# Dated by the commit, so the same commit gives the same archive.
scripts/reproducible-tar.sh "$(git log -1 --format=%ct)" "$scratch" "$name" >"$out/$name.tar.xz" ||
    fail "packing $name.tar.xz failed"
echo "source-archive: $out/$name.tar.xz ($(stat -c %s "$out/$name.tar.xz") bytes)"
