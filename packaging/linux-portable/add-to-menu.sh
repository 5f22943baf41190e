#!/bin/sh
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# 把 Vornik 加入当前用户的应用菜单（不需要 root）；加 --remove 则从菜单移除。
# Adds Vornik to the current user's application menu (no root needed): the
# menu entry, pointing at the program in this folder, and its icon. With
# --remove, takes them out again. Run it again after moving the folder.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
data=${XDG_DATA_HOME:-$HOME/.local/share}
entry=$data/applications/org.vornik.vornik.desktop

if [ "${1:-}" = --remove ]; then
    rm -f "$entry"
    for png in "$here"/icons/*.png; do
        size=$(basename "$png" .png)
        rm -f "$data/icons/hicolor/${size}x$size/apps/org.vornik.vornik.png"
    done
    echo "Vornik 已从菜单移除 (removed from the menu)"
    exit 0
fi

mkdir -p "$data/applications"
for png in "$here"/icons/*.png; do
    size=$(basename "$png" .png)
    mkdir -p "$data/icons/hicolor/${size}x$size/apps"
    cp "$png" "$data/icons/hicolor/${size}x$size/apps/org.vornik.vornik.png"
done
# The entry's Exec line names the program by its full path, quoted as menus
# read an Exec line: a backslash before each of \ " ` $ (itself written \\
# in the entry's string) and %% for %.
escaped=$(printf '%s' "$here/vornik" | sed -e 's/[\\"`$]/\\\\&/g' -e 's/%/%%/g')
EXEC_LINE="Exec=\"$escaped\"" awk '/^Exec=/ { print ENVIRON["EXEC_LINE"]; next } { print }' \
    "$here/org.vornik.vornik.desktop" >"$entry.new"
mv "$entry.new" "$entry"
if command -v update-desktop-database >/dev/null 2>&1; then
    update-desktop-database "$data/applications" 2>/dev/null || true
fi
echo "Vornik 已加入菜单 (added to the menu): $entry"
