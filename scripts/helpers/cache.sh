# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# Sourced by the scripts that fill the cache of what the builds make once
# (static Qts, Debian 11 packages, sysroots and roots) under
# ${XDG_CACHE_HOME:-~/.cache}/vornik. Each entry is named by a key computed
# from the contents of everything that shapes it, is filled by one build at a
# time under a lock (a second build waits, then reuses it), and counts only
# once whole: it is filled under another name and moved into place.

VORNIK_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/vornik

# Prints a key of 16 hex digits computed from standard input (names,
# versions, options) and the contents of the files named, whatever their
# paths, so that the same inputs give the same key on every machine.
content_key() {
    local file
    {
        cat
        for file in "$@"; do
            sha256sum <"$file" || return 1
        done
    } | sha256sum | cut -c1-16
}

# Whether the cache holds the entry NAME whole.
cache_has() {
    [ -f "$VORNIK_CACHE/$1/.vornik-complete" ]
}

# cache_fill NAME COMMAND [ARG...]: unless the entry NAME is whole, runs
# COMMAND ARG... PARTIAL WORK holding NAME.lock: COMMAND fills the empty
# folder PARTIAL, which then becomes the entry, and may use WORK as scratch
# (kept when it fails, for its log; removed otherwise). A build that finds
# the lock held waits for it. Fails when COMMAND fails.
cache_fill() {
    local name=$1
    shift
    cache_has "$name" && return 0
    local entry=$VORNIK_CACHE/$name lock_fd status=0
    mkdir -p "$VORNIK_CACHE"
    exec {lock_fd}>"$entry.lock"
    if ! flock -n "$lock_fd"; then
        echo "cache: another build is filling $name; waiting for it" >&2
        flock "$lock_fd"
    fi
    if ! cache_has "$name"; then
        rm -rf "$entry" "$entry.partial" "$entry.work"
        mkdir -p "$entry.partial" "$entry.work"
        if "$@" "$entry.partial" "$entry.work"; then
            touch "$entry.partial/.vornik-complete"
            mv "$entry.partial" "$entry"
            rm -rf "$entry.work"
        else
            status=1
            rm -rf "$entry.partial"
        fi
    fi
    exec {lock_fd}>&-
    return $status
}
