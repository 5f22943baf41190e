#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds, tests and packs the program for Windows, 64-bit and 32-bit, on this Debian machine.
# As any user (root only to install the Debian packages it needs, the i386
# architecture for 32-bit wine among them): builds a static Qt for each
# processor from Debian's source once (cached, see helpers/static-qt.sh),
# cross-builds the program and its tests with MinGW-w64 (the windows-x86_64
# and windows-i686 presets, the 32-bit one with SSE2 arithmetic), runs the
# tests under 64-bit and 32-bit wine on a private virtual display, makes the
# one installer for both (helpers/windows-installer.sh), tries it under
# wine as 64-bit and 32-bit Windows (checks/windows.sh), and then
# writes build/windows/: vornik.exe (64-bit), vornik-32bit.exe,
# vornik-<version>-windows-setup.exe, LICENSE.txt, THIRD-PARTY-NOTICES.txt
# and THIRD-PARTY-NOTICES-32bit.txt, vornik-<version>-source.tar.xz (the
# source that goes with them) and SHA256SUMS. The same source gives the same
# bytes. A failure ends it with one line naming what failed, and
# build/windows/ is only written once everything passed.
# --no-tests builds and packs the same bytes without the tests, the checks
# or wine: a rebuild that is compared with files already tested.
# VORNIK_SIGNATURES=DIR attaches the detached signatures that
# scripts/sign-release.sh wrote into DIR, each to the file it belongs to, in
# the order they were made (programs, uninstaller, installer), and copies
# them into build/windows/signatures/: the result is the signed release,
# byte for byte. A signature that belongs to no file fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/helpers/common.sh
source scripts/helpers/cache.sh
use_utf8_locale

fail() {
    echo "windows.sh: $*" >&2
    exit 1
}
tests=yes
case ${1:-} in
--no-tests) tests= ;;
"") ;;
*) fail "usage: scripts/windows.sh [--no-tests]" ;;
esac
# The signatures are read before anything is removed: they may lie in the
# folder this build writes anew (build/windows/signatures).
signatures=
if [ -n "${VORNIK_SIGNATURES:-}" ]; then
    compgen -G "$VORNIK_SIGNATURES/*.sig" >/dev/null || fail "VORNIK_SIGNATURES names no folder of signatures"
    signatures=$(mktemp -d)
    trap 'rm -rf "$signatures"' EXIT
    cp "$VORNIK_SIGNATURES"/*.sig "$signatures/" || fail "could not read the signatures in $VORNIK_SIGNATURES"
fi

rm -rf build/windows build/windows.partial
mkdir -p build
ensure_architecture i386 || exit 1
ensure_packages "${WINDOWS_PACKAGES[@]}" || exit 1

# Qt's source comes from Debian unless this is an unpacked source archive.
[ -f SOURCE-ARCHIVE.txt ] || ensure_deb_src || exit 1
# Resources compiled into the programs, and the installer's files, dated by
# the commit rather than by today.
SOURCE_DATE_EPOCH=$(source_date)
export SOURCE_DATE_EPOCH
cache_start_build

# Wine in a prefix of its own for each processor (a 32-bit prefix is a
# 32-bit Windows), on a private X display; their servers stay up between the
# tests. No Mono or Gecko: the program needs neither.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export WINEPREFIX64=$PWD/build/win64/wine WINEPREFIX32=$PWD/build/win32/wine
# shellcheck disable=SC2317  # called by the trap
stop_wine() {
    WINEPREFIX=$WINEPREFIX64 wineserver -k 2>/dev/null || true
    WINEPREFIX=$WINEPREFIX32 wineserver -k 2>/dev/null || true
    kill "$(cat build/win64/xvfb.pid)" 2>/dev/null || true
}
start_wine() {
    # Started with standard input closed (as a CI service may start it), wine's
    # uninstallers failed, every one: wine gets /dev/null instead.
    exec </dev/null
    trap 'stop_wine; [ -z "$signatures" ] || rm -rf "$signatures"' EXIT
    start_xvfb build/win64 || exit 1
    for pair in "win64:$WINEPREFIX64" "win32:$WINEPREFIX32"; do
        IFS=: read -r kind prefix <<<"$pair"
        export WINEPREFIX=$prefix WINEARCH=$kind
        # A prefix of the other kind, or a 64-bit one made before wine32 was
        # installed (it cannot run the 32-bit installer), is made afresh.
        if [ -f "$WINEPREFIX/system.reg" ] && { ! grep -q "^#arch=$kind\$" "$WINEPREFIX/system.reg" ||
            { [ "$kind" = win64 ] && [ ! -d "$WINEPREFIX/drive_c/windows/syswow64" ]; }; }; then
            wineserver -k 2>/dev/null || true
            rm -rf "$WINEPREFIX"
        fi
        # A persistent server spares each test program wine's start-up; it runs
        # in the prefix's folder, which wineboot then fills.
        mkdir -p "$WINEPREFIX"
        wineserver -k 2>/dev/null || true
        wineserver -p
        wineboot --init >"$WINEPREFIX.log" 2>&1 || fail "wine could not set up its $kind prefix (see $WINEPREFIX.log)"
        # With no window manager on the display, wine would wait two seconds for
        # each closed window to be withdrawn; unmanaged windows close at once.
        wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 ||
            fail "could not configure wine's X11 driver"
    done
    unset WINEARCH
}

# The build folder of each processor.
wine_started=
declare -A builds=([x86_64]=build/win64 [i686]=build/win32) width=([x86_64]=64 [i686]=32) \
    prefixes=([x86_64]=$WINEPREFIX64 [i686]=$WINEPREFIX32)
for arch in x86_64 i686; do
    # static-qt.sh names what failed itself.
    VORNIK_WINDOWS_QT=$(scripts/helpers/static-qt.sh "windows-$arch") || exit 1
    export VORNIK_WINDOWS_QT
    # A build folder configured against another Qt (one of other options)
    # is configured afresh; its wine prefix stays.
    build=${builds[$arch]}
    if [ -f "$build/CMakeCache.txt" ] && ! grep -q "^Qt6_DIR:PATH=$VORNIK_WINDOWS_QT/" "$build/CMakeCache.txt"; then
        rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
    fi
    if [ -n "$tests" ]; then
        build_preset "windows-$arch" -DBUILD_TESTING=ON || fail "cross-building the $arch program failed"
    else
        build_preset "windows-$arch" -DBUILD_TESTING=OFF -DVORNIK_BENCH=OFF ||
            fail "cross-building the $arch program failed"
    fi
    # Each processor's tests as soon as its program is built: the other's
    # static Qt may still be in the making, from an empty cache.
    if [ -n "$tests" ]; then
        [ -n "$wine_started" ] || start_wine
        wine_started=yes
        WINEPREFIX=${prefixes[$arch]} ctest --preset "windows-$arch" -j "$(nproc)" ||
            fail "the ${width[$arch]}-bit program's tests failed under ${width[$arch]}-bit wine"
    fi
done

# What users get of each program, stripped once: the installer packs these,
# the checks try them and build/windows/ holds them. Dated by the commit
# (the installer keeps the files' times), modes normalised.
stage=build/windows-stage
rm -rf "$stage"
for pair in "64:win64:x86_64" "32:win32:i686"; do
    IFS=: read -r bits build triple <<<"$pair"
    mkdir -p "$stage/$bits"
    "$triple-w64-mingw32-strip" -o "$stage/$bits/vornik.exe" "build/$build/vornik.exe"
    cp "build/$build/LICENSE.txt" "build/$build/THIRD-PARTY-NOTICES.txt" "build/$build/doc/using.zh_CN.html" \
        "build/$build/doc/using.html" "$stage/$bits/"
done
cp build/win64/packaging/windows/org.vornik.Vornik.ico "$stage/"
chmod -R u=rwX,go=rX "$stage"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +

version=$(project_version)
setup=$stage/vornik-$version-windows-setup.exe
icon=$stage/org.vornik.Vornik.ico
attach=()
if [ -n "$signatures" ]; then
    export VORNIK_SIGNATURES_USED=$PWD/$stage/signatures-used
    scripts/helpers/authenticode.sh attach vornik.exe "$signatures" "$stage/64/vornik.exe" || exit 1
    scripts/helpers/authenticode.sh attach vornik-32bit.exe "$signatures" "$stage/32/vornik.exe" || exit 1
    attach=(--attach "$signatures")
fi
scripts/helpers/windows-installer.sh "${attach[@]}" "$stage/64" "$stage/32" "$icon" "$setup" ||
    fail "making the installer failed"
if [ -n "$signatures" ]; then
    for signature in "$signatures"/*.sig; do
        grep -qxF "$(basename "$signature")" "$VORNIK_SIGNATURES_USED" ||
            fail "the signature $(basename "$signature") belongs to no file of this build"
    done
fi
if [ -n "$tests" ]; then
    scripts/checks/windows.sh "$setup" "$stage/64" "$stage/32" "$icon" build/win32/windows_ui.exe ||
        fail "the Windows programs or their installer are not as they should be"
fi

mkdir -p build/windows.partial
cp "$setup" "$stage/64/LICENSE.txt" "$stage/64/THIRD-PARTY-NOTICES.txt" "$stage/64/vornik.exe" \
    "$stage/64/using.zh_CN.html" "$stage/64/using.html" build/windows.partial/
cp "$stage/32/vornik.exe" build/windows.partial/vornik-32bit.exe
cp "$stage/32/THIRD-PARTY-NOTICES.txt" build/windows.partial/THIRD-PARTY-NOTICES-32bit.txt
[ -z "$signatures" ] || cp -r "$signatures" build/windows.partial/signatures
scripts/helpers/source-archive.sh windows build/windows.partial || fail "packing the source archive failed"
write_sha256sums build/windows.partial
mv build/windows.partial build/windows
ls -l build/windows
cache_finish_build windows
