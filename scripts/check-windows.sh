#!/usr/bin/env bash
# Checks the Windows build in the given folder under wine (WINEPREFIX and
# DISPLAY set by windows.sh): vornik.exe is a GUI program that needs only
# Windows' own DLLs; the installer installs silently for all users and for
# the current user, each time with its Start menu entry and a program that
# opens its window, and its uninstaller removes both again.
set -euo pipefail
build=${1:?usage: check-windows.sh BUILD_DIR}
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
# The DLLs every Windows has; anything else would have to ship beside it.
system_dlls='^(kernel32|user32|gdi32|gdiplus|advapi32|shell32|shlwapi|ole32|oleaut32|comdlg32|comctl32|imm32|winmm|ws2_32|version|uxtheme|dwmapi|d2d1|d3d9|d3d11|dxgi|dwrite|setupapi|netapi32|userenv|wtsapi32|authz|mpr|shcore|msvcrt|ucrtbase|api-ms-win-[a-z0-9-]+)\.dll$'
dlls=$(sed -n 's/.*DLL Name: //p' <<<"$headers" | tr '[:upper:]' '[:lower:]' | sort -u)
for dll in $dlls; do
    grep -qE "$system_dlls" <<<"$dll" || problem "vornik.exe needs $dll, which Windows does not have"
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

check_mode() {
    local mode=$1 folder link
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
    opens_window "$folder/vornik.exe" || problem "$mode: the installed program opened no window"
    wine "$folder/uninstall.exe" /S "/$mode" >/dev/null 2>&1 || problem "$mode: the uninstaller failed"
    eventually test ! -e "$folder/vornik.exe" || problem "$mode: the uninstaller left vornik.exe"
    eventually no_start_menu_entry || problem "$mode: the uninstaller left the Start menu entry"
    [ $status -ne 0 ] || echo "check-windows: $mode: installed silently to $folder with its Start menu entry, opened, uninstalled"
}

check_mode AllUsers
check_mode CurrentUser
exit $status
