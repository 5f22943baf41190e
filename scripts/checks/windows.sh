#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the two Windows programs and their installer under wine (the Windows release's checks).
# Usage: scripts/checks/windows.sh SETUP OLDER_SETUP STAGE64 STAGE32 WINDOWS_UI PREFIX64 PREFIX32
# OLDER_SETUP is the same installer of an older version (0.0.1), whose
# programs differ by a byte at their end, which Windows ignores. STAGE64
# and STAGE32 hold the stripped programs with their licence and notices
# (what the installer packs), and WINDOWS_UI is the 32-bit tests/windows_ui.exe, through which the checks press the
# installer's buttons and run its registered commands as Windows does.
# PREFIX64 and PREFIX32 are a 64-bit and a 32-bit wine prefix, each with its
# wine server up (scripts/steps/wine-prefix.sh), on the X display DISPLAY.
#  - each program is a GUI program of its processor (PE32+, PE32) that
#    imports only what Windows 7 SP1 has (windows7-imports.sh), at most 12.5 MB;
#    the installer is at most 9 MB and says its version in its properties;
#  - in the 64-bit prefix, as Windows 10, and in the 32-bit one, as
#    Windows 7, the installer installs silently for all users and for the
#    current user, the 64-bit program into the 64-bit Program Files and the
#    32-bit one into the 32-bit Windows' only one or the user's programs,
#    each with its Start menu folder Vornik程序 (the program and the user
#    guide, 使用说明), licence, notices, guides and one uninstall
#    entry that says all Programs and Features shows; the program opens its
#    window (in the 32-bit prefix, started from its Start menu entry, it
#    turns 100 kW single-phase into 80.000, 427.807, 49.580 and 94.118);
#    the registered uninstall command removes all of it;
#  - with an older version installed and running, the installer refuses,
#    changing nothing, silently (5) and when its user cancels (5), and so
#    does the uninstaller (5); once the program is closed it upgrades it in
#    its folder; the older installer then refuses to downgrade (7); a file
#    held open by another program makes an upgrade fail (6) and leaves the
#    older version as it was; /D= moves an installation into its folder;
#    asked for the current user while an installation for all users exists
#    it refuses (8); for all users it replaces the current user's own;
#  - its licence page asks for no acceptance, and its finish page starts the
#    program;
#  - it refuses Windows Vista and XP with exit code 3 and a processor
#    without SSE2 with exit code 4, installing nothing.
# A check && another || problem: a problem when either fails.
# shellcheck disable=SC2015
set -euo pipefail
# The installer's pages in English, whatever the caller's language, for the
# texts the checks look for; UTF-8 for the window's title.
export LC_ALL=C.UTF-8
# Waits until a command succeeds, for at most 30 seconds.
eventually() {
    wait_until 30 "$@"
}

# Whether the program's window is on the X display wine draws on.
# shellcheck disable=SC2317  # called through eventually
has_window() {
    local tree
    tree=$(xwininfo -root -tree 2>/dev/null) || true
    grep -q '"Vornik程序"' <<<"$tree"
}

# shellcheck disable=SC2317  # called through eventually
not_running() {
    ! has_window
}

usage="usage: scripts/checks/windows.sh SETUP OLDER_SETUP STAGE64 STAGE32 WINDOWS_UI PREFIX64 PREFIX32"
setup=$(realpath "${1:?$usage}")
older_setup=$(realpath "${2:?$usage}")
stage64=$(realpath "${3:?$usage}")
stage32=$(realpath "${4:?$usage}")
windows_ui=$(realpath "${5:?$usage}")
prefix64=$(realpath "${6:?$usage}")
prefix32=$(realpath "${7:?$usage}")
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
# shellcheck source=scripts/lib.sh
source "$project/scripts/lib.sh"
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Wine gets /dev/null, not a closed standard input (its uninstallers fail
# with one).
exec </dev/null
status=0
problem() {
    echo "checks/windows: $*" >&2
    status=1
}
said() {
    echo "checks/windows: $*"
}

make_scratch
for item in "$stage64/vornik.exe:x86_64:pei-x86-64" "$stage32/vornik.exe:i686:pei-i386"; do
    IFS=: read -r exe triple format <<<"$item"
    name="vornik.exe ($triple)"
    headers=$("$triple-w64-mingw32-objdump" -f -p "$exe")
    grep -q "file format $format" <<<"$headers" || problem "$name is not a $format program"
    grep -q 'Subsystem.*(Windows GUI)' <<<"$headers" || problem "$name is not a GUI program"
    "$here/windows7-imports.sh" "$exe" || problem "$name would not start on Windows 7 SP1 (above)"
    size=$(stat -c %s "$exe")
    if [ "$size" -gt 12500000 ]; then
        problem "$name is $size bytes stripped, more than 12500000"
    else
        said "$name is $size bytes stripped (at most 12500000)"
    fi
done
size=$(stat -c %s "$setup")
if [ "$size" -gt 9000000 ]; then
    problem "$(basename "$setup") is $size bytes, more than 9000000"
else
    said "$(basename "$setup") is $size bytes (at most 9000000)"
fi
version=$(cd "$project" && project_version)
# The version resource Explorer shows in the setup file's properties: its
# UTF-16 texts, each key followed by its value.
resource=$(strings -el "$setup")
for key in ProductName ProductVersion FileVersion FileDescription LegalCopyright; do
    grep -qx "$key" <<<"$resource" || problem "the setup file's version resource has no $key"
done
[ "$(grep -A1 -x ProductVersion <<<"$resource" | tail -n 1)" = "$version" ] ||
    problem "the setup file's version resource does not say $version"

older=0.0.1

uninstall_key='Software\Microsoft\Windows\CurrentVersion\Uninstall\Vornik'
# wine's reg reads the 32-bit registry unless told otherwise; the installer
# writes the 64-bit one on 64-bit Windows (view=(/reg:64) there).
view=()
reg_query() {
    wine reg query "$@" "${view[@]}" 2>/dev/null | tr -d '\r'
}
# A value of the uninstall entry in ROOT (HKLM or HKCU), empty when none.
entry_value() {
    reg_query "$1\\$uninstall_key" /v "$2" | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"
}
# How many uninstall entries Programs and Features lists: for all users in
# either registry view, and for the current user.
entries() {
    local count=0 other=()
    [ "$bits" = 32-bit ] || other=(/reg:32)
    ! wine reg query "HKLM\\$uninstall_key" "${view[@]}" >/dev/null 2>&1 || count=$((count + 1))
    [ ${#other[@]} -eq 0 ] || ! wine reg query "HKLM\\$uninstall_key" "${other[@]}" >/dev/null 2>&1 ||
        count=$((count + 1))
    ! wine reg query "HKCU\\$uninstall_key" >/dev/null 2>&1 || count=$((count + 1))
    echo "$count"
}
# Everything an installation consists of: its files, Start menu entries and
# registry keys.
snapshot() {
    local root
    {
        find "$WINEPREFIX/drive_c" -path '*/Vornik/*' -type f -exec sha256sum {} + | sort
        find "$WINEPREFIX/drive_c" -name 'Vornik程序.lnk' -o -name '使用说明.lnk' | sort
        for root in HKLM HKCU; do
            reg_query "$root\\$uninstall_key" /s || true
            reg_query "$root\\Software\\Vornik" /s || true
        done
    } | sha256sum
}
folder_of() {
    case $1 in
    AllUsers) winepath -u 'C:\Program Files\Vornik' 2>/dev/null ;;
    CurrentUser) echo "$(winepath -u 'C:\users' 2>/dev/null)/$(id -un)/AppData/Local/Programs/Vornik" ;;
    *) winepath -u "$1" 2>/dev/null ;;
    esac
}
# Runs a command line exactly as given, as Windows runs a registered one;
# one that waits for more than two minutes has failed.
run_as_windows() {
    timeout 120 wine "$windows_ui" run "$1" >/dev/null 2>&1
}
# Runs the uninstall command of the entry in ROOT as an administrator's
# deployment does, silently, and prints its exit code.
uninstall() {
    local command code=0
    command=$(entry_value "$1" QuietUninstallString)
    [ -n "$command" ] || { echo none; return; }
    run_as_windows "$command" || code=$?
    echo "$code"
}
# Starts the program installed in FOLDER and waits for its window; the wine
# process is the Windows one, so killing it ends the program.
start_program() {
    wine "$1/vornik.exe" >/dev/null 2>&1 &
    program=$!
    eventually has_window
}
stop_program() {
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
    eventually not_running
}
# The exit code of a command, which must end within two minutes.
code_of() {
    local code=0
    timeout 120 "$@" >/dev/null 2>&1 || code=$?
    echo "$code"
}
# The installer's pages, pressed through as a user would: waits until the
# window shows TEXT.
# shellcheck disable=SC2317  # called through wait_until
shows_now() {
    wine "$windows_ui" list 2>/dev/null | grep -qF "$1"
}
shows() {
    wait_until 20 shows_now "$1"
}
press() {
    wine "$windows_ui" press "$@" >/dev/null 2>&1
}
# Goes on through the installer's pages, pressing Next (or Install) once on
# each, until a window shows TEXT. Only those pages are pressed: the page
# that installs goes on by itself, to the finish page or to a question.
next_until() {
    pressed=
    wait_until 30 next_or_shows "$1"
}
# shellcheck disable=SC2317  # called through wait_until
next_or_shows() {
    local listed page
    listed=$(wine "$windows_ui" list 2>/dev/null) || true
    ! grep -qF "$1" <<<"$listed" || return 0
    page=$(grep -m 1 -oE 'Static: (License Agreement|Choose Users|Choose Install Location)$' <<<"$listed") || true
    if [ -n "$page" ] && [ "$page" != "$pressed" ]; then
        press 1 0 && pressed=$page
    fi
    return 1
}

# shellcheck disable=SC2317  # called through eventually
no_start_menu_entry() {
    [ -z "$(find "$WINEPREFIX/drive_c" -name 'Vornik程序.lnk' -o -name '使用说明.lnk' -o -path '*/Programs/Vornik程序')" ]
}
# shellcheck disable=SC2317
nothing_installed() {
    [ "$(entries)" = 0 ] && no_start_menu_entry && [ -z "$(find "$WINEPREFIX/drive_c" -path '*/Vornik/*' -print -quit)" ]
}

# The Windows version wine reports to programs (its own default: win10).
windows_version() {
    wine reg add 'HKCU\Software\Wine' /v Version /d "$1" /f >/dev/null 2>&1 || problem "wine cannot pretend to be $1"
}

# Installs for MODE (AllUsers or CurrentUser) and checks what is installed:
# a program of FORMAT in the right place with its Start menu entry, licence,
# notices and uninstall entry, which opens its window (computes, with
# "compute"); then uninstalls it and checks that nothing is left.
check_mode() {
    local mode=$1 format=$2 run=${3:-open} folder link file got root=HKLM code target
    local where="$mode on $bits $windows"
    [ "$mode" = AllUsers ] || root=HKCU
    wine "$setup" /S "/$mode" >/dev/null 2>&1 || { problem "$where: the installer failed"; return; }
    folder=$(folder_of "$mode")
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
    for file in LICENSE.txt THIRD-PARTY-NOTICES.txt using.zh_CN.html using.html; do
        [ -s "$folder/$file" ] || problem "$where: no $file beside vornik.exe"
    done
    # The user guide in Chinese beside the program's entry, in a folder of
    # its own.
    [ -f "$(dirname "$link")/使用说明.lnk" ] && [ "$(basename "$(dirname "$link")")" = Vornik程序 ] ||
        problem "$where: no Start menu entry 使用说明 beside Vornik程序 in a folder Vornik程序"
    target=$(strings -a "$(dirname "$link")/使用说明.lnk" 2>/dev/null || true)
    grep -q 'using\.zh_CN\.html$' <<<"$target" ||
        problem "$where: the Start menu entry 使用说明 does not open using.zh_CN.html"
    [ "$(entries)" = 1 ] || problem "$where: $(entries) uninstall entries, not one"
    [ "$(entry_value "$root" DisplayVersion)" = "$version" ] || problem "$where: the entry's DisplayVersion is not $version"
    [ "$(entry_value "$root" VersionMajor)" = "0x${version%%.*}" ] || problem "$where: the entry's VersionMajor is wrong"
    [ "$(entry_value "$root" Publisher)" = "The Vornik developers" ] || problem "$where: the entry names no publisher"
    [ "$(entry_value "$root" InstallLocation)" = "$(winepath -w "$folder" 2>/dev/null)" ] ||
        problem "$where: the entry's InstallLocation is not the folder"
    [ "$(printf '%d' "$(entry_value "$root" EstimatedSize)")" -ge $(($(stat -c %s "$folder/vornik.exe") / 1024)) ] ||
        problem "$where: the entry's EstimatedSize is less than the program"
    grep -q 'vornik.exe",0$' <<<"$(entry_value "$root" DisplayIcon)" || problem "$where: the entry's DisplayIcon is not the program's"
    if [ "$run" = compute ]; then
        # Started from its Start menu entry, as a user starts it; wine's
        # start ends once it has started the program.
        got=$("$project/tests/type_into_window.sh" "$END_TO_END_INPUT" wine start /unix "$link" |
            paste -sd' ') || problem "$where: typing into the program started from the Start menu failed (above)"
        [ "$got" = "$END_TO_END_RESULT" ] ||
            problem "$where: 100 kW single-phase gave '$got', not '$END_TO_END_RESULT'"
        # The program that start started ends here.
        wine taskkill /f /im vornik.exe >/dev/null 2>&1 || true
        eventually not_running || problem "$where: the program did not end"
    else
        start_program "$folder" || problem "$where: the installed program opened no window"
        stop_program
    fi
    code=$(uninstall "$root")
    [ "$code" = 0 ] || problem "$where: the registered uninstall command ended with $code"
    eventually test ! -e "$folder" || problem "$where: the uninstaller left $folder"
    eventually nothing_installed || problem "$where: the uninstaller left the Start menu entry or the uninstall entry"
    local done_what="opened"
    [ "$run" != compute ] || done_what="computed 100 kW single-phase from the Start menu entry"
    [ $status -ne 0 ] || said "$where: installed silently to $folder with its Start menu entry, licence, notices and entry, $done_what, uninstalled"
}

# Upgrades, downgrades, a program that runs, a file held open, /D= and the
# other mode, in this prefix, each from an older version installed for all
# users.
check_upgrades() {
    local folder before code tools_folder where="$bits $windows" program_file=$stage64/vornik.exe
    [ "$bits" = 64-bit ] || program_file=$stage32/vornik.exe
    folder=$(folder_of AllUsers)
    [ "$(code_of wine "$older_setup" /S /AllUsers)" = 0 ] || { problem "$where: the older installer failed"; return; }
    start_program "$folder" || problem "$where: the older program opened no window"
    before=$(snapshot)
    code=$(code_of wine "$setup" /S /AllUsers)
    [ "$code:$(snapshot)" = "5:$before" ] ||
        problem "$where: upgrading silently while the program runs ended with $code, not 5 with nothing changed"
    # Interactive, and stopped should it wait for more than a user would.
    timeout 120 wine "$setup" /AllUsers >/dev/null 2>&1 &
    local installer=$!
    next_until "Retry" && press 2 || {
        problem "$where: interactively, the installer asked nothing while the program runs"
        kill "$installer" 2>/dev/null || true
    }
    code=0
    wait "$installer" || code=$?
    [ "$code:$(snapshot)" = "5:$before" ] ||
        problem "$where: upgrading interactively, Cancel while the program runs ended with $code, not 5 with nothing changed"
    code=$(uninstall HKLM)
    [ "$code:$(snapshot)" = "5:$before" ] ||
        problem "$where: uninstalling silently while the program runs ended with $code, not 5 with nothing changed"
    stop_program
    said "$where: while the older program ran, the installer (silently and on Cancel) and the uninstaller refused with 5, changing nothing"

    # A file another program holds open: the swap fails half-way and puts
    # back what it had swapped.
    wine "$windows_ui" hold "$(winepath -w "$folder/THIRD-PARTY-NOTICES.txt" 2>/dev/null)" 15 >/dev/null 2>&1 &
    local holder=$!
    sleep 2
    code=$(code_of wine "$setup" /S /AllUsers)
    [ "$code:$(snapshot)" = "6:$before" ] ||
        problem "$where: upgrading while a file is held open ended with $code, not 6 with the older version as it was"
    kill "$holder" 2>/dev/null || true
    wait "$holder" 2>/dev/null || true
    start_program "$folder" || problem "$where: after the failed upgrade, the older program opened no window"
    stop_program

    [ "$(code_of wine "$setup" /S /AllUsers)" = 0 ] || problem "$where: upgrading once the program was closed failed"
    [ "$(entry_value HKLM DisplayVersion):$(entries)" = "$version:1" ] && cmp -s "$folder/vornik.exe" "$program_file" ||
        problem "$where: the upgrade did not leave $version's program in $folder under one entry"
    before=$(snapshot)
    code=$(code_of wine "$older_setup" /S /AllUsers)
    [ "$code:$(snapshot)" = "7:$before" ] || problem "$where: a silent downgrade ended with $code, not 7 with nothing changed"
    code=$(code_of wine "$setup" /S /CurrentUser)
    [ "$code:$(snapshot)" = "8:$before" ] ||
        problem "$where: installing for the current user over an installation for all users ended with $code, not 8 with nothing changed"
    said "$where: failed half-way with 6, leaving the older version; upgraded in place once closed; refused a downgrade with 7 and the current user's mode with 8"

    [ "$(code_of wine "$setup" /S /AllUsers '/D=C:\Tools\Vornik')" = 0 ] || problem "$where: installing with /D= failed"
    tools_folder=$(folder_of 'C:\Tools\Vornik')
    [ -f "$tools_folder/vornik.exe" ] && [ ! -e "$folder" ] && [ "$(entries)" = 1 ] &&
        [ "$(entry_value HKLM InstallLocation)" = 'C:\Tools\Vornik' ] ||
        problem "$where: /D=C:\\Tools\\Vornik did not move the installation there under one entry"
    code=$(uninstall HKLM)
    [ "$code" = 0 ] && eventually nothing_installed || problem "$where: uninstalling from C:\\Tools\\Vornik ended with $code or left something"

    [ "$(code_of wine "$setup" /S /CurrentUser)" = 0 ] || problem "$where: installing for the current user failed"
    [ "$(code_of wine "$setup" /S /AllUsers)" = 0 ] || problem "$where: installing for all users over the current user's failed"
    [ ! -e "$(folder_of CurrentUser)" ] && [ -f "$folder/vornik.exe" ] && [ "$(entries)" = 1 ] &&
        [ "$(find "$WINEPREFIX/drive_c" -name 'Vornik程序.lnk' | wc -l)" = 1 ] ||
        problem "$where: installing for all users left the current user's installation"
    code=$(uninstall HKLM)
    [ "$code" = 0 ] && eventually nothing_installed || problem "$where: the last uninstall ended with $code or left something"
    [ $status -ne 0 ] ||
        said "$where: /D= moved the installation, for all users replaced the current user's own, each with one entry"
}

# The pages as a user sees them: a licence that asks for no acceptance, then
# the finish page's Run, which starts the program.
check_pages() {
    local where="$bits $windows" installer listed
    timeout 120 wine "$setup" >/dev/null 2>&1 &
    installer=$!
    if ! shows "License Agreement"; then
        problem "$where: the installer showed no licence page"
        kill "$installer"
        return
    fi
    listed=$(wine "$windows_ui" list 2>/dev/null)
    grep -q 'Button: &Next >' <<<"$listed" || problem "$where: the licence page has no Next button"
    ! grep -qiE 'I Agree|accept the agreement|I accept' <<<"$listed" ||
        problem "$where: the licence page asks for acceptance: $(grep -iE 'agree|accept' <<<"$listed" | head -n 1)"
    next_until "Completing" && press 1 || {
        problem "$where: the pages could not be gone through to the finish page"
        kill "$installer" 2>/dev/null || true
    }
    wait "$installer" || problem "$where: the interactive installation ended with $?"
    eventually has_window || problem "$where: the finish page's Run started no program"
    # Whatever this left open goes, so that the next checks find their own
    # windows.
    kill "$installer" 2>/dev/null || true
    wine "$windows_ui" close 'Vornik程序' >/dev/null 2>&1 || true
    eventually not_running || problem "$where: the program did not end"
    [ "$(uninstall HKLM)" = 0 ] && eventually nothing_installed || problem "$where: uninstalling after the pages failed"
    [ $status -ne 0 ] || said "$where: the licence page has a plain Next, and the finish page started the program"
}

# Nothing a user can write decides what the uninstaller, run as an
# administrator, runs or reports, nor what the installer removes; wine runs
# everything as an administrator and keeps no permissions, so these check
# where the uninstaller's copy runs from and that files a user's program
# writes change nothing.
check_trust() {
    local where="$bits $windows" folder code decoy file user_folder forger sampler processes
    local user_temp windows_temp
    folder=$(folder_of AllUsers)
    user_temp=$(winepath -u "$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')" 2>/dev/null)
    windows_temp=$(winepath -u 'C:\windows\temp' 2>/dev/null)

    # Every uninstall.exe that runs, while another program writes a verdict
    # into every folder of both temporary folders: an uninstall that fails
    # (a file held open) still says so.
    [ "$(code_of wine "$setup" /S /AllUsers)" = 0 ] || { problem "$where: installing for all users failed"; return; }
    (
        while :; do
            for file in "$user_temp"/*/ "$windows_temp"/*/; do
                [ ! -d "$file" ] || : >"$file/verdict" 2>/dev/null || true
            done
            sleep 0.02
        done
    ) &
    forger=$!
    (
        while :; do
            pgrep -af 'uninstall\.exe' | sed 's/^[0-9]* //' | grep -aoiE '^[a-z]:\\[^:]*uninstall\.exe' || true
            sleep 0.02
        done
    ) >"$scratch/processes" &
    sampler=$!
    wine "$windows_ui" hold "$(winepath -w "$folder/THIRD-PARTY-NOTICES.txt" 2>/dev/null)" 15 >/dev/null 2>&1 &
    local holder=$!
    sleep 2
    code=$(uninstall HKLM)
    kill "$holder" 2>/dev/null || true
    wait "$holder" 2>/dev/null || true
    [ "$code:$(entries)" = "6:1" ] ||
        problem "$where: uninstalling with a file held open, while forged verdicts were written, ended with $code and left $(entries) entries, not 6 and 1"
    code=$(uninstall HKLM)
    kill "$forger" "$sampler" 2>/dev/null || true
    wait "$forger" "$sampler" 2>/dev/null || true
    [ "$code" = 0 ] && eventually nothing_installed || problem "$where: uninstalling once the file was released ended with $code or left something"
    processes=$(sort -u "$scratch/processes")
    grep -qiE '^C:\\windows\\Temp\\vornik-uninstall-[0-9]+\\uninstall\.exe$' <<<"$processes" ||
        problem "$where: the uninstaller's copy was not seen running from C:\\windows\\Temp: $(paste -sd' ' <<<"$processes")"
    ! grep -viE '^(C:\\Program Files\\Vornik|C:\\windows\\Temp\\vornik-uninstall-[0-9]+)\\uninstall\.exe$' <<<"$processes" ||
        problem "$where: an uninstall.exe ran from elsewhere: $(paste -sd' ' <<<"$processes")"
    [ $status -ne 0 ] || said "$where: the uninstaller ran in place and its copy in Windows' temporary folder alone; forged verdicts changed no exit code"

    # HKCU, which any program of the user's may write, names another
    # program's folder as the current user's installation: nothing of it
    # is removed.
    decoy=$(folder_of 'C:\Tools\Other')
    mkdir -p "$decoy"
    for file in vornik.exe LICENSE.txt THIRD-PARTY-NOTICES.txt using.html using.zh_CN.html uninstall.exe; do
        echo "another program's $file" >"$decoy/$file"
    done
    wine reg add 'HKCU\Software\Vornik' /v InstallDir /d 'C:\Tools\Other' /f >/dev/null 2>&1
    wine reg add "HKCU\\$uninstall_key" /v DisplayVersion /d "$older" /f >/dev/null 2>&1
    wine reg add "HKCU\\$uninstall_key" /v InstallLocation /d 'C:\Tools\Other' /f >/dev/null 2>&1
    code=$(code_of wine "$setup" /S /AllUsers)
    [ "$code" = 0 ] || problem "$where: installing for all users beside a forged HKCU installation ended with $code"
    for file in vornik.exe LICENSE.txt THIRD-PARTY-NOTICES.txt using.html using.zh_CN.html uninstall.exe; do
        [ "$(cat "$decoy/$file" 2>/dev/null)" = "another program's $file" ] ||
            problem "$where: installing for all users removed $file from the folder a forged HKCU value named"
    done
    wine reg delete 'HKCU\Software\Vornik' /f >/dev/null 2>&1 || true
    wine reg delete "HKCU\\$uninstall_key" /f >/dev/null 2>&1 || true
    rm -rf "$decoy"
    code=$(uninstall HKLM)
    [ "$code" = 0 ] && eventually nothing_installed || problem "$where: uninstalling ended with $code or left something"

    # For all users into the current user's own folder (/D=): the files stay,
    # the current user's entry goes.
    [ "$(code_of wine "$setup" /S /CurrentUser)" = 0 ] || problem "$where: installing for the current user failed"
    user_folder=$(folder_of CurrentUser)
    code=$(code_of wine "$setup" /S /AllUsers "/D=$(winepath -w "$user_folder" 2>/dev/null)")
    [ "$code" = 0 ] && [ -f "$user_folder/vornik.exe" ] && [ "$(entries)" = 1 ] &&
        [ "$(entry_value HKLM InstallLocation)" = "$(winepath -w "$user_folder" 2>/dev/null)" ] ||
        problem "$where: for all users with /D= the current user's folder ended with $code, $(entries) entries, and vornik.exe $([ -f "$user_folder/vornik.exe" ] && echo there || echo gone)"
    code=$(uninstall HKLM)
    [ "$code" = 0 ] && eventually nothing_installed || problem "$where: uninstalling from the current user's folder ended with $code or left something"
    [ $status -ne 0 ] ||
        said "$where: a forged HKCU installation was left alone, and /D= the current user's folder kept its files"
}

# A step that fails after the files were swapped in puts everything back,
# and what cannot be removed is never reported as success.
check_faults() {
    local where="$bits $windows" folder before code link holder installer
    folder=$(folder_of AllUsers)

    # The Start menu entry held open: the shortcuts fail after the swap.
    [ "$(code_of wine "$older_setup" /S /AllUsers)" = 0 ] || { problem "$where: the older installer failed"; return; }
    before=$(snapshot)
    link=$(find "$WINEPREFIX/drive_c" -name 'Vornik程序.lnk' -path '*Start Menu/Programs*' | head -n 1)
    wine "$windows_ui" hold "$(winepath -w "$link" 2>/dev/null)" 20 >/dev/null 2>&1 &
    holder=$!
    sleep 2
    code=$(code_of wine "$setup" /S /AllUsers)
    kill "$holder" 2>/dev/null || true
    wait "$holder" 2>/dev/null || true
    [ "$code:$(snapshot)" = "6:$before" ] ||
        problem "$where: upgrading with the Start menu entry held open ended with $code, not 6 with the older version as it was"

    # The registry refuses a write (as where a policy forbids it).
    wine reg delete 'HKLM\Software\Vornik' /f "${view[@]}" >/dev/null 2>&1 || true
    wine "$windows_ui" break-key "${bits%-bit}" 'Software\Vornik' >/dev/null 2>&1 || problem "$where: could not break the registry key"
    before=$(snapshot)
    code=$(code_of wine "$setup" /S /AllUsers)
    [ "$code:$(snapshot)" = "6:$before" ] ||
        problem "$where: upgrading where the registry refuses a write ended with $code, not 6 with the older version as it was"
    wine "$windows_ui" mend-key "${bits%-bit}" 'Software\Vornik' >/dev/null 2>&1 || true

    # Vornik started from the installed files after the installer looked for
    # it (stopped while it unpacks): it all goes back, and the exit code says
    # why.
    before=$(snapshot)
    wine "$setup" /S /AllUsers >/dev/null 2>&1 &
    installer=$!
    wait_until 30 test -d "$folder/.vornik-new" || true
    kill -STOP "$installer" 2>/dev/null || problem "$where: the installer could not be stopped"
    start_program "$folder" || problem "$where: the older program opened no window"
    kill -CONT "$installer" 2>/dev/null || true
    code=0
    wait "$installer" || code=$?
    [ "$code:$(snapshot)" = "5:$before" ] ||
        problem "$where: upgrading while the program was started meanwhile ended with $code, not 5 with the older version as it was"
    stop_program

    # What a stopped installation left beside the program, held open: the
    # uninstaller says it could not remove it, and keeps the entry.
    mkdir -p "$folder/.vornik-old"
    echo "left by a stopped installation" >"$folder/.vornik-old/LICENSE.txt"
    wine "$windows_ui" hold "$(winepath -w "$folder/.vornik-old/LICENSE.txt" 2>/dev/null)" 15 >/dev/null 2>&1 &
    holder=$!
    sleep 2
    code=$(uninstall HKLM)
    kill "$holder" 2>/dev/null || true
    wait "$holder" 2>/dev/null || true
    [ "$code:$(entries)" = "6:1" ] ||
        problem "$where: uninstalling with a file held open in .vornik-old ended with $code and $(entries) entries, not 6 and 1"
    code=$(uninstall HKLM)
    [ "$code" = 0 ] && eventually nothing_installed || problem "$where: uninstalling once the file was released ended with $code or left something"
    [ $status -ne 0 ] ||
        said "$where: a held Start menu entry (6), a refused registry write (6) and Vornik started meanwhile (5) left the older version as it was; a held leftover made the uninstaller end with 6"
}

# Runs the installer as on an old system or processor, which it must refuse
# with CODE, installing nothing.
check_refused() {
    local what=$1 code=$2 got=0
    shift 2
    "$@" wine "$setup" /S /AllUsers >/dev/null 2>&1 || got=$?
    if [ "$got" -ne "$code" ]; then
        problem "$what: the installer ended with $got, not $code"
    elif ! nothing_installed; then
        problem "$what: the installer refused but installed something"
    else
        said "$what: the installer refused with exit code $code and installed nothing"
    fi
}

export WINEPREFIX=$prefix64
bits=64-bit
view=(/reg:64)
windows=win10
windows_version win10
check_mode AllUsers pei-x86-64
check_mode CurrentUser pei-x86-64
check_upgrades
check_trust
check_faults
check_pages
windows=win7
windows_version win7
check_mode AllUsers pei-x86-64
for older_windows in vista winxp64; do
    windows_version "$older_windows"
    check_refused "$older_windows" 3
done
windows_version win10
check_refused "a processor without SSE2" 4 env VORNIK_SETUP_ASSUME_NO_SSE2=1

export WINEPREFIX=$prefix32
bits=32-bit
view=()
windows=win7
windows_version win7
check_mode AllUsers pei-i386 compute
check_mode CurrentUser pei-i386 compute
check_upgrades
check_pages
windows_version winxp
check_refused "32-bit winxp" 3
windows_version win10
exit $status
