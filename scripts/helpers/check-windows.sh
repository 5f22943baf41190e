#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Windows build in the given folder under wine (WINEPREFIX and
# DISPLAY set by windows.sh): vornik.exe is a GUI program that imports only
# what Windows 7 SP1 has (check-windows7.sh), within the size targets; the
# installer installs silently for all users and for the current user, each
# time with its Start menu entry, the licence and notices beside a program
# that opens its window, and its uninstaller removes all of it again; it
# does the same on a Windows 7 SP1, and refuses an older Windows with exit
# code 3, installing nothing.
set -euo pipefail
build=${1:?usage: check-windows.sh BUILD_DIR}
# Without its own prefix, wine would install into the user's own one.
[ -n "${WINEPREFIX:-}" ] || { echo "check-windows: WINEPREFIX is not set; run it from windows.sh" >&2; exit 1; }
exe=$build/vornik.exe
shopt -s nullglob
setups=("$build"/vornik-*-win64-setup.exe)
[ ${#setups[@]} -eq 1 ] || { echo "check-windows: expected one installer in $build, found ${#setups[@]}" >&2; exit 1; }
setup=${setups[0]}
status=0
problem() {
    echo "check-windows: $*" >&2
    status=1
}

headers=$(x86_64-w64-mingw32-objdump -p "$exe")
grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || problem "vornik.exe is not a GUI program"
"$(dirname "$0")/check-windows7.sh" "$exe" || problem "vornik.exe would not start on Windows 7 SP1 (above)"

# What users download: the stripped program at most 12.5 MB, the installer
# at most 5 MB.
stripped=$(mktemp)
trap 'rm -f "$stripped"' EXIT
x86_64-w64-mingw32-strip -o "$stripped" "$exe"
for item in "vornik.exe (stripped):$(stat -c %s "$stripped"):12500000" "$(basename "$setup"):$(stat -c %s "$setup"):5000000"; do
    IFS=: read -r name size limit <<<"$item"
    if [ "$size" -gt "$limit" ]; then
        problem "$name is $size bytes, more than $limit"
    else
        echo "check-windows: $name is $size bytes (at most $limit)"
    fi
done

# Waits for the program's window on the X display that wine draws on. The
# wine process is the Windows one, so ending it ends the program.
opens_window() {
    local pid found=1
    wine "$1" >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
        if xwininfo -root -tree 2>/dev/null | grep -q '"Vornik程序"'; then
            found=0
            break
        fi
        sleep 0.2
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    return $found
}

# Waits until a command succeeds, for at most 30 seconds: the uninstaller
# copies itself elsewhere and returns at once, while the copy does the work.
eventually() {
    for _ in $(seq 150); do
        "$@" && return 0
        sleep 0.2
    done
    return 1
}

# shellcheck disable=SC2317  # called through eventually
no_start_menu_entry() {
    [ -z "$(find "$WINEPREFIX/drive_c" -name 'Vornik程序.lnk')" ]
}

# The Windows version wine reports to programs (its own default: win10).
version=win10
windows_version() {
    version=$1
    wine reg add 'HKCU\Software\Wine' /v Version /d "$1" /f >/dev/null 2>&1 || problem "wine cannot pretend to be $1"
}

check_mode() {
    local mode=$1 folder link file
    wine "$setup" /S "/$mode" >/dev/null 2>&1 || { problem "the $mode installer failed"; return; }
    if [ "$mode" = AllUsers ]; then
        folder=$(winepath -u 'C:\Program Files\Vornik' 2>/dev/null)
    else
        folder=$(winepath -u 'C:\users' 2>/dev/null)/$(id -un)/AppData/Local/Programs/Vornik
    fi
    if [ ! -f "$folder/vornik.exe" ]; then
        problem "$mode: no vornik.exe in $folder"
        return
    fi
    link=$(find "$WINEPREFIX/drive_c" -name 'Vornik程序.lnk' -path '*Start Menu/Programs*' | head -n 1)
    case $mode:$link in
    AllUsers:*ProgramData*) ;;
    CurrentUser:*/users/*) ;;
    *:) problem "$mode: no Start menu entry Vornik程序" ;;
    *) problem "$mode: the Start menu entry is in the wrong place: $link" ;;
    esac
    for file in LICENSE.txt THIRD-PARTY-NOTICES.txt; do
        [ -s "$folder/$file" ] || problem "$mode: no $file beside vornik.exe"
    done
    opens_window "$folder/vornik.exe" || problem "$mode: the installed program opened no window"
    wine "$folder/uninstall.exe" /S "/$mode" >/dev/null 2>&1 || problem "$mode: the uninstaller failed"
    eventually test ! -e "$folder/vornik.exe" || problem "$mode: the uninstaller left vornik.exe"
    eventually no_start_menu_entry || problem "$mode: the uninstaller left the Start menu entry"
    [ $status -ne 0 ] || echo "check-windows: $mode on $version: installed silently to $folder with its Start menu entry, licence and notices, opened, uninstalled"
}

check_mode AllUsers
check_mode CurrentUser

windows_version win7
check_mode AllUsers
for older in vista winxp64; do
    windows_version "$older"
    code=0
    wine "$setup" /S /AllUsers >/dev/null 2>&1 || code=$?
    if [ "$code" -ne 3 ]; then
        problem "on $older the installer ended with $code, not 3"
    elif [ -e "$(winepath -u 'C:\Program Files\Vornik' 2>/dev/null)" ]; then
        problem "on $older the installer refused but left C:\Program Files\Vornik"
    else
        echo "check-windows: on $older the installer refused with exit code 3 and installed nothing"
    fi
done
windows_version win10
exit $status
