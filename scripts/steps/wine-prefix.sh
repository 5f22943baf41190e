#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes a wine prefix ready for the Windows tests, its server kept up.
# Usage: wine-prefix.sh PREFIX win64|win32   (with DISPLAY)
# A prefix of the other kind, or a 64-bit one made before wine32 was
# installed (it cannot run the 32-bit installer), is made afresh. A
# persistent server spares each test program wine's start-up; with no window
# manager on the display, windows are unmanaged, so that wine need not wait
# for each closed one to be withdrawn. No Mono or Gecko: the program needs
# neither. Prints PREFIX; wineserver -k with WINEPREFIX=PREFIX ends it.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/../lib.sh"
usage="usage: wine-prefix.sh PREFIX win64|win32"
WINEPREFIX=$(realpath -m "${1:?$usage}")
WINEARCH=${2:?$usage}
export WINEPREFIX WINEARCH WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Started with standard input closed (as a CI service may start it), wine's
# uninstallers failed, every one: wine gets /dev/null instead.
exec </dev/null
if [ -f "$WINEPREFIX/system.reg" ] && { ! grep -q "^#arch=$WINEARCH\$" "$WINEPREFIX/system.reg" ||
    { [ "$WINEARCH" = win64 ] && [ ! -d "$WINEPREFIX/drive_c/windows/syswow64" ]; }; }; then
    wineserver -k 2>/dev/null || true
    rm -rf "$WINEPREFIX"
fi
mkdir -p "$WINEPREFIX"
wineserver -k 2>/dev/null || true
wineserver -p
wineboot --init >"$WINEPREFIX.log" 2>&1 || fail "wine could not set up its $WINEARCH prefix (see $WINEPREFIX.log)"
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 2>&1 || fail "could not configure wine's X11 driver"
echo "$WINEPREFIX"
