#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Configures and builds the program by a preset of CMakePresets.json, against a static Qt where the preset needs one.
# Usage: program.sh [--tests] PRESET [QT_PREFIX [SYSROOT [TESTS_ROOT]]]
# QT_PREFIX is the static Qt's (a Qt build script of the source archive
# makes it), SYSROOT the portable build's Debian 11 sysroot, TESTS_ROOT the
# Debian 11 system its tests run in (tests/bullseye.sh, CTest's emulator);
# they go to CMake as the presets read them (VORNIK_QT, VORNIK_SYSROOT,
# VORNIK_BULLSEYE_ROOT). --tests
# builds the tests and benchmarks too; without, the program alone, the same
# bytes. A build folder configured against another Qt is configured afresh.
# Prints the build folder.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh
usage="usage: program.sh [--tests] PRESET [QT_PREFIX [SYSROOT [TESTS_ROOT]]]"
testing=(-DBUILD_TESTING=OFF -DVORNIK_BENCH=OFF)
if [ "${1:-}" = --tests ]; then
    testing=(-DBUILD_TESTING=ON)
    shift
fi
preset=${1:?$usage}
build=build/$preset
if [ -n "${2:-}" ]; then
    VORNIK_QT=$(realpath "$2")
    export VORNIK_QT
    if [ -f "$build/CMakeCache.txt" ] && ! grep -q "^Qt6_DIR:PATH=$VORNIK_QT/" "$build/CMakeCache.txt"; then
        rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
    fi
fi
if [ -n "${3:-}" ]; then
    VORNIK_SYSROOT=$(realpath "$3")
    export VORNIK_SYSROOT
fi
if [ -n "${4:-}" ]; then
    VORNIK_BULLSEYE_ROOT=$(realpath -m "$4")
    export VORNIK_BULLSEYE_ROOT
fi
# Dated as the release is (Qt's resources, the Windows program's header):
# by the commit, or where there is no git, by the source archive's record
# of it, so that relinking as REBUILD.txt says gives the release's bytes.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH=$(source_date 2>/dev/null || true)
    [ -n "$SOURCE_DATE_EPOCH" ] || fail "no commit time to date the program by"
    export SOURCE_DATE_EPOCH
fi
build_preset "$preset" "${testing[@]}" >&2 || fail "building the $preset preset failed"
echo "$PWD/$build"
