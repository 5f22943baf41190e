#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts or stops a private Wayland compositor for the window tests:
# Debian's weston, nested in a private Xvfb display. Weston's headless
# backend has no seat, so no window there ever gets the keyboard focus; the
# X11 backend brings a keyboard and pointer, and windows are activated as on
# a desktop. Everything lives in DIR: the runtime folder, the socket
# DIR/runtime/wayland-vornik, the logs and the process ids.
# Usage: weston.sh start DIR | weston.sh stop DIR
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/../scripts/lib.sh"
action=${1:?usage: weston.sh start|stop DIR}
dir=${2:?usage: weston.sh start|stop DIR}

stop() {
    local pid
    for pid in "$dir"/*.pid; do
        [ -e "$pid" ] || continue
        kill "$(cat "$pid")" 2>/dev/null || true
        rm -f "$pid"
    done
}

case $action in
start)
    stop
    rm -rf "$dir/runtime"
    mkdir -p "$dir/runtime"
    chmod 700 "$dir/runtime"
    start_xvfb "$dir" || { stop; exit 1; }
    XDG_RUNTIME_DIR=$dir/runtime setsid weston --backend=x11-backend.so --use-pixman --socket=wayland-vornik --idle-time=0 \
        --width=1024 --height=768 >"$dir/weston.log" 2>&1 &
    echo $! >"$dir/weston.pid"
    wait_until 10 test -S "$dir/runtime/wayland-vornik" && exit 0
    stop
    fail "weston did not start; see $dir/weston.log"
    ;;
stop)
    stop
    ;;
*)
    echo "usage: weston.sh start|stop DIR" >&2
    exit 2
    ;;
esac
