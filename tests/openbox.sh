#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a command on a private Xvfb display managed by openbox, as users'
# desktops draw title bars around the program's windows; stops both
# afterwards. Debian's own configuration, with the title bar of a desktop
# that asks most of it: the 11-point bold title font of GNOME, and every
# button openbox has beside the title. Its files live in DIR.
# Usage: openbox.sh DIR COMMAND [ARGUMENT...]
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/../scripts/lib.sh"
dir=${1:?usage: openbox.sh DIR COMMAND [ARGUMENT...]}
shift
mkdir -p "$dir"
# shellcheck disable=SC2317  # called by the trap
stop() {
    kill "$(cat "$dir/openbox.pid" 2>/dev/null)" 2>/dev/null || true
    kill "$(cat "$dir/xvfb.pid" 2>/dev/null)" 2>/dev/null || true
}
trap stop EXIT
start_xvfb "$dir"
sed -e 's|<titleLayout>[A-Z]*</titleLayout>|<titleLayout>NDSLIMC</titleLayout>|' \
    -e '/<font place="\(Active\|Inactive\)Window">/,/<\/font>/s|<size>[0-9]*</size>|<size>11</size>|' \
    /etc/xdg/openbox/rc.xml >"$dir/rc.xml"
# Openbox names itself on the root window before it has loaded its theme
# and taken the windows already there, which it takes without focus: a
# window shown then is never active. The command --startup names runs
# once it is wholly running.
rm -f "$dir/openbox.running"
setsid openbox --config-file "$dir/rc.xml" --startup "touch \"$dir/openbox.running\"" >"$dir/openbox.log" 2>&1 &
echo $! >"$dir/openbox.pid"
wait_until 10 test -e "$dir/openbox.running" || fail "openbox did not start; see $dir/openbox.log"
"$@"
