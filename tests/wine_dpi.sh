#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command with the system DPI of the wine prefix (WINEPREFIX) set to
# DPI, as a user sets 125 %, 150 % or 200 % in Windows' display settings,
# and sets it back to 96 afterwards. The programs wine starts read it at
# their start; the tests that use it hold the wine display alone.
# Usage: wine_dpi.sh DPI COMMAND [ARGUMENT...]
set -euo pipefail
dpi=${1:?usage: wine_dpi.sh DPI COMMAND [ARGUMENT...]}
shift
[ -n "${WINEPREFIX:-}" ] || { echo "wine_dpi: WINEPREFIX is not set" >&2; exit 1; }
set_dpi() {
    wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
}
set_dpi "$dpi" || { echo "wine_dpi: could not set the prefix's DPI to $dpi" >&2; exit 1; }
trap 'set_dpi 96' EXIT
VORNIK_EXPECTED_DPI=$dpi "$@"
