#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes OUT_DIR/vornik-<version>-source.tar.xz: what whoever passes
# vornik.exe on must pass on with it. The project's source at the commit
# built (with any uncommitted changes to its files), Qt's source exactly as
# built (Debian's qt6-base with its patches applied) with the options used,
# and REBUILD.txt, which says how to rebuild and relink.
# Usage: windows-source.sh QT_PREFIX OUT_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
qt=${1:?usage: windows-source.sh QT_PREFIX OUT_DIR}
out=${2:?usage: windows-source.sh QT_PREFIX OUT_DIR}
fail() {
    echo "windows-source: $*" >&2
    exit 1
}

version=$(sed -n 's/^project(vornik VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || fail "no version in CMakeLists.txt"
shopt -s nullglob
qt_sources=("$qt"/share/vornik/qt6-base-*-source.tar.xz)
[ ${#qt_sources[@]} -eq 1 ] || fail "$qt holds no source archive of Qt; build Qt with scripts/windows-qt.sh"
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
Vornik $version for Windows: the source of vornik.exe

vornik/
    the program's source, commit $commit$changes
$qt_archive
    Qt's source as built: Debian's qt6-base source with Debian's patches
    applied
qt-configure-options.txt
    the options Qt was built with

Rebuild on Debian 12 (amd64), as the program was built:

    cd vornik && scripts/windows.sh

This installs the Debian packages it needs, builds Qt from Debian's source
with the same options, builds and tests the program and makes the installer.

Relink with a changed Qt (the GNU LGPL, version 3, section 4 d):

 1. Unpack $qt_archive, change Qt as you like, and build and install it with
    the options of qt-configure-options.txt and the toolchain file
    vornik/cmake/mingw-w64-x86_64.cmake:
        cmake -S qt6-base-... -B qt-build -G Ninja -DCMAKE_INSTALL_PREFIX=\$PWD/qt \\
            -DCMAKE_TOOLCHAIN_FILE=\$PWD/vornik/cmake/mingw-w64-x86_64.cmake OPTIONS...
        cmake --build qt-build && cmake --install qt-build
 2. Record Qt's third-party parts for the notices:
        python3 vornik/scripts/third-party-notices.py record qt6-base-... qt-build qt/share/vornik/attribution
 3. Build the program against it:
        cd vornik && VORNIK_WINDOWS_QT=\$PWD/../qt cmake --preset windows &&
            cmake --build --preset windows --target vornik
    vornik.exe and THIRD-PARTY-NOTICES.txt are then in vornik/build/win64.
TEXT
# Dated by the commit, so the same commit gives the same archive.
scripts/reproducible-tar.sh "$(git log -1 --format=%ct)" "$scratch" "$name" >"$out/$name.tar.xz" ||
    fail "packing $name.tar.xz failed"
echo "windows-source: $out/$name.tar.xz ($(stat -c %s "$out/$name.tar.xz") bytes)"
