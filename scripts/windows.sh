#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds, tests and packs the program for Windows, on this Debian machine.
# As any user (root only to install the Debian packages it needs): builds a
# static Qt from Debian's source once (cached, see static-qt.sh),
# cross-builds the program and its tests with MinGW-w64 (the "windows"
# preset), runs the tests under wine on a private virtual display, makes the
# installer, installs and uninstalls it silently under wine, and then writes
# build/windows/: vornik.exe, vornik-<version>-win64-setup.exe, LICENSE.txt,
# THIRD-PARTY-NOTICES.txt, vornik-<version>-source.tar.xz (the source that
# goes with them) and SHA256SUMS. The same source gives the same bytes. A
# failure ends it with one line naming what failed, and build/windows/ is
# only written once everything passed.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/helpers/common.sh
use_utf8_locale

WINDOWS_PACKAGES=(cmake ninja-build dpkg-dev perl qt6-base-dev qt6-translations-l10n g++-mingw-w64-x86-64-posix
    googletest wine wine64 xvfb x11-utils nsis librsvg2-bin icoutils fonts-wqy-microhei fonts-noto-cjk python3 xz-utils git)

fail() {
    echo "windows.sh: $*" >&2
    exit 1
}

rm -rf build/windows build/windows.partial
mkdir -p build
ensure_packages "${WINDOWS_PACKAGES[@]}" || exit 1

# Qt's source comes from Debian unless this is an unpacked source archive.
[ -f SOURCE-ARCHIVE.txt ] || ensure_deb_src || exit 1

# static-qt.sh names what failed itself.
VORNIK_WINDOWS_QT=$(scripts/helpers/static-qt.sh windows-x86_64) || exit 1
# Resources compiled into the program, and the installer's files, dated by
# the commit rather than by today.
SOURCE_DATE_EPOCH=$(source_date)
export VORNIK_WINDOWS_QT SOURCE_DATE_EPOCH

# A build folder configured against another Qt (one of other options) is
# configured afresh; its wine prefix stays.
if [ -f build/win64/CMakeCache.txt ] && ! grep -q "^Qt6_DIR:PATH=$VORNIK_WINDOWS_QT/" build/win64/CMakeCache.txt; then
    rm -rf build/win64/CMakeCache.txt build/win64/CMakeFiles
fi
build_preset windows || fail "cross-building the program failed"

# Wine in a prefix of its own, on a private X display; its server stays up
# between the tests. No Mono or Gecko: the program needs neither.
export WINEPREFIX=$PWD/build/win64/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Started with standard input closed (as a CI service may start it), wine's
# uninstallers failed, every one: wine gets /dev/null instead.
exec </dev/null
trap 'wineserver -k 2>/dev/null || true; kill "$(cat build/win64/xvfb.pid)" 2>/dev/null || true' EXIT
start_xvfb build/win64 || exit 1
# A persistent server spares each test program wine's start-up; it runs in
# the prefix's folder, which wineboot then fills.
mkdir -p "$WINEPREFIX"
wineserver -k 2>/dev/null || true
wineserver -p
wineboot --init >build/win64/wineboot.log 2>&1 || fail "wine could not set up its prefix (see build/win64/wineboot.log)"
# With no window manager on the display, wine would wait two seconds for
# each closed window to be withdrawn; unmanaged windows close at once.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
    fail "could not configure wine's X11 driver"

ctest --preset windows -j "$(nproc)" || fail "the Windows tests failed under wine"

(cd build/win64 && rm -f vornik-*-setup.exe && cpack -G NSIS >cpack.log 2>&1) ||
    fail "making the installer failed (see build/win64/cpack.log)"
scripts/helpers/check-windows.sh build/win64 || fail "the Windows program or its installer is not as it should be"

mkdir -p build/windows.partial
cp build/win64/vornik.exe build/win64/vornik-*-win64-setup.exe build/win64/LICENSE.txt \
    build/win64/THIRD-PARTY-NOTICES.txt build/windows.partial/
x86_64-w64-mingw32-strip build/windows.partial/vornik.exe
scripts/helpers/source-archive.sh windows build/windows.partial || fail "packing the source archive failed"
write_sha256sums build/windows.partial
mv build/windows.partial build/windows
ls -l build/windows
