#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Uses the program as a user does, with keys through the X server (run by scripts/checks/portable-packages.sh and windows.sh).
# Starts it, types INPUT into the first box (its 0 is selected at start),
# goes with Tab to 计算 and presses Space, then reads the first box and the
# four result boxes through the clipboard (Shift+Tab selects a box's whole
# text) and prints them, each on a line of its own. Ends the program.
# Usage: type_into_window.sh INPUT COMMAND [ARG...]
# COMMAND is the program, or a launcher that ends with 0 once it has
# started it.
# Needs DISPLAY, xdotool and xclip. Runs inside the system under test too
# (the Debian 11 chroot), so it uses nothing else of this project.
set -euo pipefail
input=${1:?usage: type_into_window.sh INPUT COMMAND [ARG...]}
shift
# xdotool finds the window by WM_NAME, which Qt writes in the program's
# locale: in the C locale it holds no Vornik程序 (use_utf8_locale in
# scripts/lib.sh, which this script cannot reach inside the chroot).
if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
    unset LC_ALL LC_CTYPE
    export LANG=C.UTF-8
fi
log=$(mktemp)
"$@" >"$log" 2>&1 &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -f "$log"' EXIT
window=
launched=
for _ in $(seq 200); do
    window=$(xdotool search --onlyvisible --name 'Vornik程序' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    # A launcher (wine's start with a shortcut) ends once it has started
    # the program, and says so with 0; anything else ending is a failure.
    if [ -z "$launched" ] && ! kill -0 "$pid" 2>/dev/null; then
        status=0
        wait "$pid" || status=$?
        if [ "$status" -ne 0 ]; then
            echo "type_into_window: the program ended with $status before its window showed: $(head -c 400 "$log")" >&2
            exit 1
        fi
        launched=yes
    fi
    sleep 0.1
done
[ -n "$window" ] || { echo "type_into_window: no window named Vornik程序 appeared" >&2; exit 1; }
xdotool windowfocus --sync "$window"
sleep 0.5
keys() {
    xdotool key --clearmodifiers --repeat "$2" --delay 60 "$1"
    sleep 0.3
}
copied() {
    xdotool key --clearmodifiers ctrl+c
    sleep 0.3
    xclip -o -selection clipboard
}
xdotool type --delay 60 -- "$input"
keys Tab 8
keys space 1
results=()
for _ in 1 2 3 4; do
    keys shift+Tab 1
    results=("$(copied)" "${results[@]}")
done
keys shift+Tab 4
typed=$(copied)
printf '%s\n' "$typed" "${results[@]}"
