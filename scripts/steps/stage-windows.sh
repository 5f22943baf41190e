#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Stages what users get of a Windows build: the program stripped, its licence, notices and guides.
# Usage: stage-windows.sh BUILD_DIR TRIPLE OUT_DIR
# OUT_DIR gets vornik.exe (stripped by TRIPLE's strip), LICENSE.txt,
# THIRD-PARTY-NOTICES.txt, using.zh_CN.html and using.html, modes
# normalised and every file dated by SOURCE_DATE_EPOCH (the installer keeps
# the files' times), which the installer packs, the checks try and the
# release folder holds. Prints OUT_DIR.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/../lib.sh"
usage="usage: stage-windows.sh BUILD_DIR TRIPLE OUT_DIR"
build=${1:?$usage}
triple=${2:?$usage}
out=${3:?$usage}
date=${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH is not set}
mkdir -p "$out"
"$triple-strip" -o "$out/vornik.exe" "$build/vornik.exe" || fail "could not strip $build/vornik.exe"
cp "$build/LICENSE.txt" "$build/THIRD-PARTY-NOTICES.txt" "$build/doc/using.zh_CN.html" "$build/doc/using.html" "$out/" ||
    fail "$build lacks what goes beside the program"
chmod -R u=rwX,go=rX "$out"
find "$out" -exec touch -h -d "@$date" {} +
echo "$out"
