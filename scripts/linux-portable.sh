#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds, tests and packs the portable Linux program for Kylin, UOS and deepin.
# For any x86_64 or arm64 desktop with glibc 2.28 or later, built and
# tested on this Debian 12 machine as any user (root only to install the
# Debian packages it needs): fetches Debian 11 once (cached, see
# linux-sysroot.sh and bullseye-root.sh), builds a static Qt for each
# architecture once (cached, see static-qt.sh), builds the program and its
# tests with clang against Debian 11 (the linux-amd64 and linux-arm64
# presets), runs the tests in Debian 11 (amd64, in a chroot of a user
# namespace) and under qemu-aarch64 (arm64), holds each program to the
# portable policy, packs and tries the packages (scripts/checks/portable-packages.sh),
# and then writes build/linux-portable/: for each architecture
# vornik-<version>-linux-<arch>.tar.xz and org.vornik.vornik_<version>_<arch>.deb,
# apt/, an apt repository of the two packages (suite portable;
# helpers/apt-repository.sh), vornik-<version>-source.tar.xz, the source
# that goes with them, and SHA256SUMS. The same source gives the same bytes.
# A failure ends it with one line naming what failed, and
# build/linux-portable/ is only written once everything passed.
# --no-tests builds and packs the same bytes without the tests, the checks
# or the Debian 11 systems they run in: a rebuild that is compared with
# files already tested.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/helpers/common.sh
source scripts/helpers/cache.sh
use_utf8_locale

fail() {
    echo "linux-portable.sh: $*" >&2
    exit 1
}
tests=yes
case ${1:-} in
--no-tests) tests= ;;
"") ;;
*) fail "usage: scripts/linux-portable.sh [--no-tests]" ;;
esac

ensure_packages "${PORTABLE_PACKAGES[@]}" || exit 1
# Qt's source comes from Debian unless this is an unpacked source archive.
[ -f SOURCE-ARCHIVE.txt ] || ensure_deb_src || exit 1
# Resources compiled into the programs, and the packages' files, dated by
# the commit rather than by today.
SOURCE_DATE_EPOCH=$(source_date)
export SOURCE_DATE_EPOCH
cache_start_build
mkdir -p build
rm -rf build/linux-portable build/linux-portable.partial
mkdir -p build/linux-portable.partial

for arch in amd64 arm64; do
    # Each names what failed itself.
    VORNIK_SYSROOT=$(scripts/helpers/linux-sysroot.sh "$arch") || exit 1
    VORNIK_LINUX_QT=$(scripts/helpers/static-qt.sh "linux-$arch") || exit 1
    export VORNIK_SYSROOT VORNIK_LINUX_QT
    build=build/linux-$arch
    # A build folder configured against another Qt is configured afresh.
    if [ -f "$build/CMakeCache.txt" ] && ! grep -q "^Qt6_DIR:PATH=$VORNIK_LINUX_QT/" "$build/CMakeCache.txt"; then
        rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
    fi
    if [ -n "$tests" ]; then
        root=$(scripts/helpers/bullseye-root.sh "$arch") || exit 1
        # The chroot's tests leave their traces in a copy, never in the cache.
        VORNIK_BULLSEYE_ROOT=$PWD/build/bullseye-$arch
        if [ "$arch" = amd64 ]; then
            rm -rf "$VORNIK_BULLSEYE_ROOT"
            cp -a "$root" "$VORNIK_BULLSEYE_ROOT"
        else
            VORNIK_BULLSEYE_ROOT=$root
        fi
        export VORNIK_BULLSEYE_ROOT
        build_preset "linux-$arch" -DBUILD_TESTING=ON || fail "building the portable program for $arch failed"
        ctest --preset "linux-$arch" -j "$(nproc)" || fail "the tests of the portable program for $arch failed"
        python3 scripts/helpers/portable-policy.py packaging/linux-portable/policy.txt check "$VORNIK_SYSROOT" \
            "$build/window/vornik" || fail "the $arch program needs more than Kylin and UOS have"
    else
        build_preset "linux-$arch" -DBUILD_TESTING=OFF -DVORNIK_BENCH=OFF ||
            fail "building the portable program for $arch failed"
    fi
    scripts/helpers/linux-portable-package.sh "$build" "$arch" build/linux-portable.partial || fail "packing the $arch program failed"
done
if [ -n "$tests" ]; then
    scripts/checks/portable-packages.sh build/linux-portable.partial || fail "the packages failed as users would use them"
fi
scripts/helpers/apt-repository.sh build/linux-portable.partial/apt portable build/linux-portable.partial/*.deb >/dev/null ||
    fail "writing the apt repository failed"
scripts/helpers/source-archive.sh linux build/linux-portable.partial || fail "packing the source archive failed"
write_sha256sums build/linux-portable.partial
mv build/linux-portable.partial build/linux-portable
ls -l build/linux-portable
cache_finish_build linux-portable
