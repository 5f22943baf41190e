#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the two Windows programs and their installer under wine (run by scripts/windows.sh).
# Usage: check-windows.sh SETUP PROGRAM64 PROGRAM32
# WINEPREFIX64 and WINEPREFIX32 name a 64-bit and a 32-bit wine prefix, each
# with its wine server up, and DISPLAY an X display (windows.sh sets them).
#  - each program is a GUI program of its processor (PE32+, PE32) that
#    imports only what Windows 7 SP1 has (check-windows7.sh), at most 12.5 MB
#    stripped; the installer is at most 9 MB;
#  - on 64-bit Windows 10 the installer installs the 64-bit program silently
#    for all users and for the current user into the 64-bit Program Files
#    and the user's programs, each time with its Start menu entry, the
#    licence and notices beside a program that opens its window, and its
#    uninstaller removes all of it again; the same on a 64-bit Windows 7;
#  - on a 32-bit Windows 7 it installs the 32-bit program for all users and
#    for the current user, which, started from its Start menu entry, turns
#    100 kW single-phase into 80.000, 427.807, 49.580 and 94.118 through its
#    window, and uninstalls it clean;
#  - it refuses Windows Vista and XP with exit code 3 and a processor
#    without SSE2 with exit code 4, installing nothing.
set -euo pipefail
# Waits until a command succeeds, for at most 30 seconds: the uninstaller
# copies itself elsewhere and returns at once, while the copy does the work.
eventually() {
    for _ in $(seq 150); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

# Whether the program's window is on the X display wine draws on.
has_window() {
    xwininfo -root -tree 2>/dev/null | grep -q '"Vornik程序"'
}

# shellcheck disable=SC2317  # called through eventually
not_running() {
    ! has_window
}

# Starts the program from a Start menu entry (START_MENU_ENTRY, for
# type_into_window.sh) and stays while its window is there: wine's start
# returns as soon as the program is started.
# shellcheck disable=SC2317  # run through type_into_window.sh
from_start_menu() {
    wine start /unix "$START_MENU_ENTRY" >/dev/null 2>&1 || return 1
    eventually has_window || return 1
    while has_window; do
        sleep 0.5
    done
}

# What type_into_window.sh starts: this script, to start the program.
if [ "${1:-}" = --from-start-menu ]; then
    from_start_menu
    exit
fi

usage="usage: check-windows.sh SETUP PROGRAM64 PROGRAM32"
setup=$(realpath "${1:?$usage}")
program64=${2:?$usage}
program32=${3:?$usage}
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
# Without prefixes of its own, wine would install into the user's own one.
prefix64=${WINEPREFIX64:?WINEPREFIX64 is not set; run it from windows.sh}
prefix32=${WINEPREFIX32:?WINEPREFIX32 is not set; run it from windows.sh}
status=0
problem() {
    echo "check-windows: $*" >&2
    status=1
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
for item in "$program64:x86_64:pei-x86-64" "$program32:i686:pei-i386"; do
    IFS=: read -r exe triple format <<<"$item"
    name="$(basename "$exe") ($triple)"
    headers=$("$triple-w64-mingw32-objdump" -f -p "$exe")
    grep -q "file format $format" <<<"$headers" || problem "$name is not a $format program"
    grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || problem "$name is not a GUI program"
    "$here/check-windows7.sh" "$exe" || problem "$name would not start on Windows 7 SP1 (above)"
    "$triple-w64-mingw32-strip" -o "$scratch/stripped.exe" "$exe"
    size=$(stat -c %s "$scratch/stripped.exe")
    if [ "$size" -gt 12500000 ]; then
        problem "$name is $size bytes stripped, more than 12500000"
    else
        echo "check-windows: $name is $size bytes stripped (at most 12500000)"
    fi
done
size=$(stat -c %s "$setup")
if [ "$size" -gt 9000000 ]; then
    problem "$(basename "$setup") is $size bytes, more than 9000000"
else
    echo "check-windows: $(basename "$setup") is $size bytes (at most 9000000)"
fi

# Waits for the program's window on the X display that wine draws on. The
# wine process is the Windows one, so ending it ends the program.
opens_window() {
    local pid found=1
    wine "$1" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        if has_window; then
            found=0
            break
        fi
        sleep 0.2
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return $found
}

# shellcheck disable=SC2317  # called through eventually
no_start_menu_entry() {
    [ -z "$(find "$WINEPREFIX/drive_c" -name 'Vornik程序.lnk')" ]
}

# The Windows version wine reports to programs (its own default: win10).
windows_version() {
    version=$1
    wine reg add 'HKCU\Software\Wine' /v Version /d "$1" /f >/dev/null 2>&1 || problem "wine cannot pretend to be $1"
}

# Installs for MODE (AllUsers or CurrentUser) and checks what is installed:
# a program of FORMAT in the right place with its Start menu entry, licence
# and notices, which opens its window (computes, with "compute"); then
# uninstalls it and checks that nothing is left.
check_mode() {
    local mode=$1 format=$2 run=${3:-open} folder link file got
    local where="$mode on $bits $version"
    wine "$setup" /S "/$mode" >/dev/null 2>&1 || { problem "$where: the installer failed"; return; }
    if [ "$mode" = AllUsers ]; then
        folder=$(winepath -u 'C:\Program Files\Vornik' 2>/dev/null)
    else
        folder=$(winepath -u 'C:\users' 2>/dev/null)/$(id -un)/AppData/Local/Programs/Vornik
    fi
    if [ ! -f "$folder/vornik.exe" ]; then
        problem "$where: no vornik.exe in $folder"
        return
    fi
    x86_64-w64-mingw32-objdump -f "$folder/vornik.exe" | grep -q "file format $format" ||
        problem "$where: the installed vornik.exe is not a $format program"
    link=$(find "$WINEPREFIX/drive_c" -name 'Vornik程序.lnk' -path '*Start Menu/Programs*' | head -n 1)
    case $mode:$link in
    AllUsers:*ProgramData*) ;;
    CurrentUser:*/users/*) ;;
    *:) problem "$where: no Start menu entry Vornik程序" ;;
    *) problem "$where: the Start menu entry is in the wrong place: $link" ;;
    esac
    for file in LICENSE.txt THIRD-PARTY-NOTICES.txt; do
        [ -s "$folder/$file" ] || problem "$where: no $file beside vornik.exe"
    done
    if [ "$run" = compute ]; then
        # Started from its Start menu entry, as a user starts it.
        got=$(START_MENU_ENTRY=$link "$project/tests/type_into_window.sh" 100 "$0" --from-start-menu | paste -sd' ') ||
            problem "$where: typing into the program started from the Start menu failed (above)"
        [ "$got" = "100 80.000 427.807 49.580 94.118" ] ||
            problem "$where: 100 kW single-phase gave '$got', not '100 80.000 427.807 49.580 94.118'"
        # start ended with the typing; the program it started ends here.
        wine taskkill /f /im vornik.exe >/dev/null 2>&1 || true
        eventually not_running || problem "$where: the program did not end"
    else
        opens_window "$folder/vornik.exe" || problem "$where: the installed program opened no window"
    fi
    wine "$folder/uninstall.exe" /S "/$mode" >/dev/null 2>&1 || problem "$where: the uninstaller failed"
    eventually test ! -e "$folder" || problem "$where: the uninstaller left $folder"
    eventually no_start_menu_entry || problem "$where: the uninstaller left the Start menu entry"
    local done_what="opened"
    [ "$run" != compute ] || done_what="computed 100 kW single-phase from the Start menu entry"
    [ $status -ne 0 ] || echo "check-windows: $where: installed silently to $folder with its Start menu entry, licence and notices, $done_what, uninstalled"
}

# Runs the installer as on an old system or processor, which it must refuse
# with CODE, installing nothing.
check_refused() {
    local what=$1 code=$2 got=0
    shift 2
    "$@" wine "$setup" /S /AllUsers >/dev/null 2>&1 || got=$?
    if [ "$got" -ne "$code" ]; then
        problem "$what: the installer ended with $got, not $code"
    elif [ -e "$(winepath -u 'C:\Program Files\Vornik' 2>/dev/null)" ]; then
        problem "$what: the installer refused but left C:\\Program Files\\Vornik"
    else
        echo "check-windows: $what: the installer refused with exit code $code and installed nothing"
    fi
}

export WINEPREFIX=$prefix64
bits=64-bit
windows_version win10
check_mode AllUsers pei-x86-64
check_mode CurrentUser pei-x86-64
windows_version win7
check_mode AllUsers pei-x86-64
for older in vista winxp64; do
    windows_version "$older"
    check_refused "$older" 3
done
windows_version win10
check_refused "a processor without SSE2" 4 env VORNIK_SETUP_ASSUME_NO_SSE2=1

export WINEPREFIX=$prefix32
bits=32-bit
windows_version win7
check_mode AllUsers pei-i386 compute
check_mode CurrentUser pei-i386 compute
windows_version winxp
check_refused "32-bit winxp" 3
windows_version win10
exit $status
