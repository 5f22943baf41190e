#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the one Windows installer that holds the 64-bit and the 32-bit program (run by scripts/windows.sh).
# Usage, from the project's folder: windows-installer.sh BUILD64 BUILD32 OUT_FILE
# BUILD64 and BUILD32 are the windows-x86_64 and windows-i686 build folders.
# Each program is stripped and staged with its licence and notices, every
# file dated by SOURCE_DATE_EPOCH (the installer keeps the files' times), and
# makensis packs them by packaging/windows/installer.nsi: the same programs
# make the same installer.
set -euo pipefail
usage="usage: windows-installer.sh BUILD64 BUILD32 OUT_FILE"
build64=${1:?$usage}
build32=${2:?$usage}
out=${3:?$usage}
fail() {
    echo "windows-installer: $*" >&2
    exit 1
}
[ -f packaging/windows/installer.nsi ] || fail "run it from the project's folder"
[ -n "${SOURCE_DATE_EPOCH:-}" ] || fail "SOURCE_DATE_EPOCH is not set (windows.sh sets it to the commit's time)"
# shellcheck source=scripts/helpers/common.sh
source scripts/helpers/common.sh
version=$(project_version)

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
for pair in "64:$build64:x86_64" "32:$build32:i686"; do
    IFS=: read -r bits build triple <<<"$pair"
    mkdir "$stage/$bits"
    for file in vornik.exe LICENSE.txt THIRD-PARTY-NOTICES.txt; do
        [ -f "$build/$file" ] || fail "$build/$file is missing; build the windows presets first"
    done
    "$triple-w64-mingw32-strip" -o "$stage/$bits/vornik.exe" "$build/vornik.exe"
    cp "$build/LICENSE.txt" "$build/THIRD-PARTY-NOTICES.txt" "$stage/$bits/"
done
chmod -R u=rwX,go=rX "$stage"
find "$stage" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
makensis -V2 -DVERSION="$version" -DPROGRAM64="$stage/64" -DPROGRAM32="$stage/32" \
    -DICON="$(realpath "$build64/packaging/windows/org.vornik.Vornik.ico")" -DOUTFILE="$(realpath -m "$out")" \
    packaging/windows/installer.nsi >"$stage/makensis.log" 2>&1 ||
    fail "makensis failed: $(grep -m 1 -iE 'error' "$stage/makensis.log" || tail -n 1 "$stage/makensis.log")"
echo "windows-installer: $out ($(stat -c %s "$out") bytes)"
