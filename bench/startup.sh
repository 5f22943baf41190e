#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Start-up of vornik against a bare Qt window with the same twenty controls:
# time from exec to the window mapped on an X display, and peak memory, in one
# run on a private Xvfb display. With --windows, the Windows builds of both
# (from scripts/windows.sh) under wine, against the same measure. With
# --portable, the portable Linux program (from scripts/linux-portable.sh)
# against this Debian 12 build of the same program instead. All start
# in the Simplified Chinese locale of the program's users, where a plain Qt
# window draws Chinese with the font the desktop configures for it (set
# STARTUP_LANG to measure in another, C say).
# Usage: bench/startup.sh [--windows|--portable] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
windows=false
portable=false
case ${1:-} in
--windows) windows=true ;;
--portable) portable=true ;;
esac
if $windows || $portable; then
    shift
fi
runs=${1:-30}
ensure_packages "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" libx11-dev
build_preset release >/dev/null

export LANG=${STARTUP_LANG:-zh_CN.UTF-8}
unset LC_ALL LANGUAGE
scratch=$(mktemp -d)
export XDG_RUNTIME_DIR=$scratch
trap 'kill "$(cat "$scratch/xvfb.pid")" 2>/dev/null; rm -rf "$scratch"' EXIT
start_xvfb "$scratch"

programs=(build/release/window/vornik build/release/bench/bare_window)
if $portable; then
    [ -f build/linux-amd64/window/vornik ] || { echo "startup.sh: run scripts/linux-portable.sh first" >&2; exit 1; }
    programs=(build/linux-amd64/window/vornik build/release/window/vornik)
fi
if $windows; then
    [ -f build/windows-x86_64/vornik.exe ] || { echo "startup.sh: run scripts/windows.sh first" >&2; exit 1; }
    export WINEPREFIX=$PWD/build/wine/windows-x86_64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
    trap 'wineserver -k 2>/dev/null; kill "$(cat "$scratch/xvfb.pid")" 2>/dev/null; rm -rf "$scratch"' EXIT
    wineserver -p
    # The probe runs a program by path alone; wine takes the .exe as its argument.
    programs=()
    mkdir -p build/windows-x86_64/startup
    for exe in vornik bare_window; do
        name=build/windows-x86_64/startup/$exe.exe-under-wine
        printf '#!/bin/sh\nexec wine %s\n' "$PWD/build/windows-x86_64/$exe.exe" >"$name"
        chmod +x "$name"
        programs+=("$name")
    done
    # One start that is not counted: wine sets up its services the first time.
    timeout 8 "${programs[1]}" >/dev/null 2>&1 || true
fi
build/release/bench/startup_probe "$runs" "${programs[@]}"
