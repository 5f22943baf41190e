#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the one Windows installer that holds the 64-bit and the 32-bit program.
# Usage: windows-installer.sh [--sign DIR | --attach DIR --used FILE] STAGE64 STAGE32 ICON OUT_FILE [VERSION]
# STAGE64 and STAGE32 each hold a stripped vornik.exe, LICENSE.txt,
# THIRD-PARTY-NOTICES.txt and the user guide in both languages
# (using.zh_CN.html, using.html) as stage-windows.sh stages them, every file
# dated by SOURCE_DATE_EPOCH (the installer keeps the files' times); makensis
# packs them by packaging/windows/installer.nsi, so the same programs make
# the same installer. VERSION, the program's unless given, is what the
# installer says it installs (the checks make older ones). With --sign, the
# uninstaller it holds is signed as makensis makes it, and the installer
# once made, each signature also written detached into DIR; with --attach,
# the signatures in DIR that belong to them are attached instead, and their
# names added to FILE (authenticode.sh): the same programs and signatures
# make the same signed installer.
set -euo pipefail
usage="usage: windows-installer.sh [--sign DIR | --attach DIR --used FILE] STAGE64 STAGE32 ICON OUT_FILE [VERSION]"
authenticode=()
case ${1:-} in
--sign)
    authenticode=(sign "$(realpath -m "${2:?$usage}")" "")
    shift 2
    ;;
--attach)
    [ "${3:-}" = --used ] || { echo "$usage" >&2; exit 1; }
    authenticode=(attach "$(realpath -m "${2:?$usage}")" "$(realpath -m "${4:?$usage}")")
    shift 4
    ;;
esac
stage64=$(realpath "${1:?$usage}")
stage32=$(realpath "${2:?$usage}")
icon=$(realpath "${3:?$usage}")
out=$(realpath -m "${4:?$usage}")
cd "$(dirname "$0")/../.."
source scripts/lib.sh
version=${5:-$(project_version)}
for stage in "$stage64" "$stage32"; do
    for file in vornik.exe LICENSE.txt THIRD-PARTY-NOTICES.txt using.zh_CN.html using.html; do
        [ -f "$stage/$file" ] || fail "$stage/$file is missing"
    done
done
log=$(mktemp)
trap 'rm -f "$log"' EXIT
signing=()
if [ ${#authenticode[@]} -gt 0 ]; then
    # makensis runs it on the uninstaller it has just made, before it packs
    # it into the installer.
    signing=(-DFINALIZE_UNINSTALLER="$PWD/scripts/steps/authenticode.sh" -DAUTHENTICODE_MODE="${authenticode[0]}"
        -DAUTHENTICODE_DIR="${authenticode[1]}" -DAUTHENTICODE_USED="${authenticode[2]}")
fi
defines=(-DVERSION="$version" -DPROGRAM64="$stage64" -DPROGRAM32="$stage32" -DICON="$icon" -DOUTFILE="$out")
# A silent installation or uninstallation must never wait for a click: every
# message box that one can reach, MultiUser.nsh's and MUI's included, has
# an answer for silent runs (/SD). Read from the script as makensis expands
# it, every macro inserted; the one box exempt is MUI's question on Cancel,
# which no silent run can click.
makensis -V1 -PPO "${defines[@]}" packaging/windows/installer.nsi >"$log" 2>&1 ||
    fail "makensis could not read the script: $(tail -n 1 "$log")"
waiting=$(python3 - "$log" <<'PYTHON'
import re
import sys

text = open(sys.argv[1], encoding="utf-8", errors="replace").read()
for start in re.finditer(r"(?m)^[ \t]*MessageBox\b", text):
    # The statement runs to the first line end outside quotes.
    quote, end = None, start.end()
    while end < len(text) and (quote or text[end] != "\n"):
        if quote and text[end] == quote:
            quote = None
        elif not quote and text[end] in "\"'`":
            quote = text[end]
        end += 1
    statement = text[start.start():end]
    if "/SD" not in statement and "mui.Quit" not in statement:
        print(" ".join(statement.split())[:120])
PYTHON
) || fail "reading the script's message boxes failed"
[ -z "$waiting" ] || fail "a message box would wait in a silent run (no /SD): $waiting"
makensis -V2 "${defines[@]}" "${signing[@]}" packaging/windows/installer.nsi \
    >"$log" 2>&1 || fail "makensis failed: $(grep -m 1 -iE 'error|authenticode' "$log" || tail -n 1 "$log")"
if [ ${#authenticode[@]} -gt 0 ]; then
    scripts/steps/authenticode.sh "${authenticode[0]}" "$(basename "$out")" "${authenticode[1]}" "$out" \
        ${authenticode[2]:+"${authenticode[2]}"} || exit 1
fi
echo "windows-installer: $out ($(stat -c %s "$out") bytes)"
