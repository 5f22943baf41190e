#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry's StartupWMClass must be the class the program's window
# really has on X11, or docks cannot match the window to its menu entry.
# Starts the program on a private Xvfb display, under another file name (as a
# packager may install it), and reads WM_CLASS.
# Usage: wm_class.sh PROGRAM DESKTOP_FILE
set -euo pipefail
program=${1:?usage: wm_class.sh PROGRAM DESKTOP_FILE}
desktop=${2:?usage: wm_class.sh PROGRAM DESKTOP_FILE}
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/../scripts/lib.sh"
make_scratch
want=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$want" ] || { echo "wm_class: $desktop has no StartupWMClass" >&2; exit 1; }

use_utf8_locale
start_xvfb "$scratch"
ln -s "$(realpath "$program")" "$scratch/vornik-renamed"
XDG_RUNTIME_DIR=$scratch QT_QPA_PLATFORM=xcb "$scratch/vornik-renamed" >/dev/null 2>&1 &
pids+=($!)
window=
shown() {
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Vornik程序"/ { print $1; exit }')
    [ -n "$window" ]
}
wait_until 10 shown || fail "the program's window did not appear"
# WM_CLASS(STRING) = "instance", "class"
got=$(xprop -id "$window" WM_CLASS | sed -n 's/^WM_CLASS(STRING) = "[^"]*", "\([^"]*\)"$/\1/p')
if [ "$got" != "$want" ]; then
    echo "wm_class: the window's class is '$got', the desktop entry's StartupWMClass '$want'" >&2
    exit 1
fi
echo "wm_class: the window's class is $got, as StartupWMClass says"
