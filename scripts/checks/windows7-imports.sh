#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that a Windows program would start on Windows 7 SP1 (run by scripts/checks/windows.sh).
# Fails when it imports a DLL or a function that Windows 7 SP1 lacks:
# Windows would refuse to start it there. DLLs must be listed in
# packaging/windows/windows7.txt; functions are judged by MinGW-w64's own
# headers, compiled for Windows 7 (_WIN32_WINNT=0x0601) and for Windows 10:
# a function they declare only for Windows 10 is one Windows 7 lacks, one
# they never declare must be listed. The C runtime (msvcrt.dll) is every
# Windows' own and is not checked function by function.
# Usage: scripts/checks/windows7-imports.sh PROGRAM.exe   (64-bit or 32-bit)
set -euo pipefail
exe=${1:?usage: windows7-imports.sh PROGRAM.exe}
here=$(cd "$(dirname "$0")/../.." && pwd)
list=$here/packaging/windows/windows7.txt
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
status=0
problem() {
    echo "windows7-imports: $(basename "$exe") $*" >&2
    status=1
}

# The tools of the program's processor: 64-bit or 32-bit.
case $(x86_64-w64-mingw32-objdump -f "$exe" 2>/dev/null) in
*pei-x86-64*) triple=x86_64-w64-mingw32 ;;
*pei-i386*) triple=i686-w64-mingw32 ;;
*)
    echo "windows7-imports: $exe is no x86-64 or i386 Windows program" >&2
    exit 1
    ;;
esac

# "dll function" for every imported function, DLL names in lower case.
"$triple-objdump" -p "$exe" |
    awk '/DLL Name:/ { dll = tolower($3); next } dll != "" && /^\t[0-9a-f]+\t +[0-9]+  / { print dll, $3 }' \
        >"$scratch/imports"
[ -s "$scratch/imports" ] || { echo "windows7-imports: no imports read from $exe" >&2; exit 1; }

while read -r dll; do
    grep -qxF "dll $dll" "$list" || problem "imports $dll, which Windows 7 does not have"
done < <(cut -d' ' -f1 "$scratch/imports" | sort -u)

headers=(winsock2.h ws2tcpip.h windows.h shellapi.h shlobj.h shlwapi.h uxtheme.h dwmapi.h d3d9.h d3d11.h dxgi.h
    imm.h mmsystem.h wtsapi32.h userenv.h lm.h authz.h commdlg.h objbase.h oleauto.h winver.h aclapi.h psapi.h
    ntsecapi.h shellscalingapi.h roapi.h winstring.h dxgi1_3.h)
grep -v '^msvcrt.dll ' "$scratch/imports" | cut -d' ' -f2 | sort -u >"$scratch/functions"
{
    printf '#include <%s>\n' "${headers[@]}"
    sed 's/.*/void *check_& = (void *)\&&;/' "$scratch/functions"
} >"$scratch/check.c"
# The compiler fails on every undeclared function; its messages name them.
undeclared() {
    { LC_ALL=C "$triple-gcc" -fsyntax-only -fmax-errors=0 -D_WIN32_WINNT="$1" -DWINVER="$1" \
        "$scratch/check.c" 2>&1 || true; } | sed -n "s/.*error: '\([A-Za-z0-9_]*\)' undeclared.*/\1/p" | sort -u
}
undeclared 0x0601 >"$scratch/undeclared-7"
undeclared 0x0A00 >"$scratch/undeclared-10"
while read -r function; do
    if grep -qxF "missing $function" "$list"; then
        problem "imports $function, which Windows 7 does not have"
    elif grep -qxF "$function" "$scratch/undeclared-10"; then
        problem "imports $function, which no header of MinGW-w64 declares: list it in $list"
    elif grep -qxF "$function" "$scratch/undeclared-7"; then
        problem "imports $function, which Windows 7 does not have (its header declares it for later Windows only)"
    fi
done <"$scratch/functions"

[ $status -ne 0 ] ||
    echo "windows7-imports: $(basename "$exe") imports $(wc -l <"$scratch/imports") functions from $(cut -d' ' -f1 "$scratch/imports" | sort -u | wc -l) DLLs, all in Windows 7 SP1"
exit $status
