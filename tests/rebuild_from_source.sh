#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Rebuilds what a release folder holds from its source archive and compares the bytes (run by .ci/run).
# Usage: rebuild_from_source.sh OUTPUT_DIR   (build/windows or build/linux-portable)
# Unpacks OUTPUT_DIR's vornik-<version>-source.tar.xz into a fresh folder
# elsewhere, without git, under another umask and time zone, runs the one
# command its REBUILD.txt names, and fails with one line unless the rebuilt
# folder's SHA256SUMS equals OUTPUT_DIR's: every file the same bytes. Run as
# root, it rebuilds as an ordinary user of its own (vornik-rebuild, made
# when missing) whose cache holds links to root's static Qts, sysroots and
# the packages they come from, so that the Qts, whose keys the unchanged
# source finds, are not built again; the user makes its own Debian 11 test
# systems, in user namespaces. The Debian packages are installed already.
set -euo pipefail
out=$(realpath "${1:?usage: rebuild_from_source.sh OUTPUT_DIR}")
fail() {
    echo "rebuild_from_source: $*" >&2
    exit 1
}
shopt -s nullglob
archives=("$out"/vornik-*-source.tar.xz)
[ ${#archives[@]} -eq 1 ] || fail "$out holds no single source archive"
[ -f "$out/SHA256SUMS" ] || fail "$out holds no SHA256SUMS"
name=$(basename "${archives[0]}" .tar.xz)

scratch=$(mktemp -d "${TMPDIR:-/tmp}/vornik-rebuild.XXXXXX")
# Whatever the rebuild leaves behind goes, unless the comparison failed, for
# diffoscope.
keep=
trap '[ -n "$keep" ] || rm -rf "$scratch"' EXIT
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    user=vornik-rebuild
    id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user" || fail "could not make the user $user"
    home=$(getent passwd "$user" | cut -d: -f6)
    cache=${XDG_CACHE_HOME:-$HOME/.cache}/vornik
    # The user's cache is under its own home whatever root's XDG_CACHE_HOME
    # says: root's cache holds Debian 11 systems the user cannot read.
    user_cache=$home/.cache
    mkdir -p "$user_cache/vornik"
    for entry in "$cache"/{qt,debs,sysroot}-*/.vornik-complete; do
        entry=$(dirname "$entry")
        [ -e "$user_cache/vornik/$(basename "$entry")" ] ||
            cp -al "$entry" "$user_cache/vornik/" 2>/dev/null || cp -a "$entry" "$user_cache/vornik/"
    done
    find "$user_cache" -type d -exec chown "$user:" {} +
    chown "$user:" "$scratch"
    as_user=(setpriv --reuid="$user" --regid="$user" --init-groups
        env HOME="$home" USER="$user" LOGNAME="$user" XDG_CACHE_HOME="$user_cache")
fi
umask 027
export TZ=Asia/Shanghai
"${as_user[@]}" tar -xJf "${archives[0]}" -C "$scratch"
command=$(sed -n "s|^ *tar -xJf $name.tar.xz && cd $name/vornik && ||p" "$scratch/$name/REBUILD.txt")
[ -n "$command" ] || fail "$name/REBUILD.txt names no command to rebuild with"
echo "rebuild_from_source: $command in $scratch/$name/vornik${as_user:+, as ${as_user[1]#--reuid=}}"
(cd "$scratch/$name/vornik" && "${as_user[@]}" "$command") || fail "$command failed in the unpacked source archive"
if [ -n "$(find "$scratch" ! -user "$(stat -c %U "$scratch")" -print -quit)" ]; then
    keep=1
    fail "the rebuild left files in $scratch owned by another user"
fi
rebuilt=$scratch/$name/vornik/build/$(basename "$out")
if ! diff "$out/SHA256SUMS" "$rebuilt/SHA256SUMS"; then
    keep=1
    fail "the rebuild from $name.tar.xz differs from $out (above); compare with diffoscope $out/FILE $rebuilt/FILE"
fi
echo "rebuild_from_source: $(wc -l <"$out/SHA256SUMS") files rebuilt from $name.tar.xz, byte for byte the same"
