#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The calculation table on a real X clipboard, as a spreadsheet reads it (a CTest of test.sh).
# Usage: copy_table.sh PROGRAM
# Starts the program on a private Xvfb display, types 100 kW through the X
# server, calculates single-phase and presses Ctrl+Shift+C; then, as another
# X client, lists the clipboard's TARGETS and reads text/plain (two rows of
# nine tab-separated cells) and text/html (a table). Before any calculation
# the same keys must leave the clipboard as it was, and give 计算 the focus.
set -euo pipefail
program=$(realpath "${1:?usage: copy_table.sh PROGRAM}")
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/../scripts/lib.sh"
make_scratch
use_utf8_locale
start_xvfb "$scratch"
XDG_RUNTIME_DIR=$scratch QT_QPA_PLATFORM=xcb "$program" >"$scratch/program.log" 2>&1 &
pids+=($!)
window=
shown() {
    window=$(xdotool search --onlyvisible --name 'Vornik程序' 2>/dev/null | head -n 1) || true
    [ -n "$window" ]
}
wait_until 10 shown || fail "the program's window did not appear: $(head -c 300 "$scratch/program.log")"
xdotool windowfocus --sync "$window"
sleep 0.5
keys() {
    xdotool key --clearmodifiers --delay 60 "$@"
    sleep 0.3
}
clipboard() {
    xclip -o -selection clipboard -t "$1" 2>/dev/null || true
}

# Before any calculation the keys copy nothing.
printf 'before' | xclip -i -selection clipboard
sleep 0.3
keys ctrl+shift+c
[ "$(clipboard UTF8_STRING)" = before ] || fail "before any calculation the clipboard changed to: $(clipboard UTF8_STRING)"

# The refusal gave 计算 the focus; Tab goes on through 退出 and the option
# group to the first box, whose text it selects.
keys Tab Tab Tab
xdotool type --delay 60 -- 100
keys Tab Tab Tab Tab Tab Tab Tab Tab space
keys ctrl+shift+c
targets=$(clipboard TARGETS)
for target in text/plain text/html UTF8_STRING; do
    grep -qx "$target" <<<"$targets" || fail "the clipboard offers no $target: $(paste -sd' ' <<<"$targets")"
done
want=$(printf '%s\t' 设备容量\ Pe/kW 需用系数\ kx 功率因数\ cos\ φ 同时系数\ kt 供电 有功功率\ P/kW 计算电流\ I/A \
    无功功率\ Q/kvar 视在功率\ S/kVA | sed 's/\t$//'; echo
printf '%s\t' 100 0.8 0.85 1 单相\ 220\ V 80.000 427.807 49.580 94.118 | sed 's/\t$//')
[ "$(clipboard text/plain)" = "$want" ] || fail "text/plain is not the table: $(clipboard text/plain)"
html=$(clipboard text/html)
for part in '<table>' '<th>计算电流 I/A</th>' '>94.118</td>'; do
    grep -qF "$part" <<<"$html" || fail "text/html is not the table: $html"
done
echo "copy_table: the clipboard offers $(paste -sd' ' <<<"$targets"); text/plain and text/html hold the table"
