# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash disable=SC2034  # cache_entry is the callers'
# Sourced by the scripts that fill the cache of what the builds make once
# (static Qts, Qt's source, Debian 11 packages, sysroots and roots) under
# ${XDG_CACHE_HOME:-~/.cache}/vornik.
#
# An entry is named WHAT-KEY, the key computed from its key inputs: a text
# that holds everything its contents depend on (sources, options, versions)
# and the commands that make it, as bash reads them, without comments. The
# filling script builds that text in one place, and the entry keeps it as
# .vornik-key-inputs, so that a reader sees why an entry was made anew.
#
# An entry is filled by one build at a time under a lock (a second build
# waits, then reuses it) by a program run as a process of its own, so that
# its set -e holds on every line whatever its caller does; it counts only
# once that program succeeded as a whole: it is filled under another name
# and moved into place. VORNIK_CACHE_SHARED may name a second cache, another
# user's, whose entries are used as they are and never written.
#
# A build notes each entry it uses (cache_start_build), and once it
# succeeded cache_finish_build records them as what that build needs and
# removes every entry that neither a build's record nor a running build
# names.

VORNIK_CACHE=${XDG_CACHE_HOME:-$HOME/.cache}/vornik

# Prints the key of the key inputs on standard input: 16 hex digits.
cache_key() {
    sha256sum | cut -c1-16
}

# cache_name WHAT INPUTS: the name of the entry of those key inputs.
cache_name() {
    echo "$1-$(printf '%s\n' "$2" | cache_key)"
}

# The commands of shell functions as bash reads them: what they do, without
# their comments or layout.
commands_of() {
    declare -f "$@"
}

# The commands of a bash script, without its comments or layout.
script_commands() {
    bash --pretty-print "$1"
}

# The commands of a CMake file, without its comment lines and blank lines.
cmake_commands() {
    grep -v -E '^[[:space:]]*(#|$)' "$1"
}

# The statements of a Python program that the function FUNCTION runs: its
# imports, that function and every top-level name it uses, and theirs,
# without comments or docstrings.
python_commands() {
    python3 - "$1" "$2" <<'PYTHON'
import ast
import sys

tree = ast.parse(open(sys.argv[1], encoding="utf-8").read())
for node in ast.walk(tree):
    body = getattr(node, "body", None)
    if isinstance(body, list) and body and isinstance(body[0], ast.Expr) \
            and isinstance(body[0].value, ast.Constant) and isinstance(body[0].value.value, str):
        node.body = body[1:] or [ast.Pass()]
defined = {}
for node in tree.body:
    if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
        defined[node.name] = node
    elif isinstance(node, ast.Assign):
        for target in node.targets:
            if isinstance(target, ast.Name):
                defined[target.id] = node
    elif isinstance(node, (ast.Import, ast.ImportFrom)):
        print(ast.dump(node))
wanted, seen = [sys.argv[2]], []
while wanted:
    name = wanted.pop()
    if name in seen or name not in defined:
        continue
    seen.append(name)
    wanted += [used.id for used in ast.walk(defined[name]) if isinstance(used, ast.Name)]
for name in sorted(seen):
    print(ast.dump(defined[name]))
PYTHON
}

# The folder of the whole entry NAME, from this user's cache or the shared
# one; fails when neither holds it.
cache_dir() {
    local folder
    for folder in "$VORNIK_CACHE" ${VORNIK_CACHE_SHARED:+"$VORNIK_CACHE_SHARED"}; do
        if [ -f "$folder/$1/.vornik-complete" ]; then
            echo "$folder/$1"
            return 0
        fi
    done
    return 1
}

# Notes that this build uses the entry NAME.
cache_note_use() {
    [ -z "${VORNIK_CACHE_USED:-}" ] || echo "$1" >>"$VORNIK_CACHE_USED"
}

# cache_fill WHAT INPUTS PROGRAM [ARG...]: the entry WHAT-KEY of the key
# inputs INPUTS; sets cache_entry to its folder. Unless it is whole already,
# runs PROGRAM ARG... PARTIAL WORK holding the entry's lock: PROGRAM (a file
# to run, not a shell function) fills the empty folder PARTIAL, which then
# becomes the entry, and may use WORK as scratch, kept when it fails (for
# its log) and removed otherwise. A build that finds the lock held waits for
# it. Fails, leaving no entry, when PROGRAM fails or is killed.
cache_fill() {
    local inputs=$2 name
    name=$(cache_name "$1" "$2")
    shift 2
    cache_note_use "$name"
    if cache_entry=$(cache_dir "$name"); then
        return 0
    fi
    if [ "$(type -t "$1")" != file ]; then
        echo "cache: $1 fills $name but is not a program" >&2
        return 1
    fi
    local entry=$VORNIK_CACHE/$name lock_fd status=0
    cache_entry=$entry
    mkdir -p "$VORNIK_CACHE" || return 1
    exec {lock_fd}>"$entry.lock" || return 1
    if ! flock -n "$lock_fd"; then
        echo "cache: another build is filling $name; waiting for it" >&2
        flock "$lock_fd"
    fi
    if [ ! -f "$entry/.vornik-complete" ]; then
        rm -rf "$entry" "$entry.partial" "$entry.work" &&
            mkdir -p "$entry.partial" "$entry.work" || status=1
        # The lock stays with this build: a fill left running after its
        # build was killed must not let a second build in.
        [ $status -ne 0 ] || "$@" "$entry.partial" "$entry.work" {lock_fd}>&- || status=$?
        if [ $status -eq 0 ] && printf '%s\n' "$inputs" >"$entry.partial/.vornik-key-inputs" &&
            touch "$entry.partial/.vornik-complete" && mv "$entry.partial" "$entry"; then
            rm -rf "$entry.work"
        else
            rm -rf "$entry.partial"
            echo "cache: filling $name failed (status $status); its scratch folder is $entry.work" >&2
            [ $status -ne 0 ] || status=1
        fi
    fi
    exec {lock_fd}>&-
    return $status
}

# Starts noting the entries this build uses, in a file of the running
# builds' (.building/PID), which keeps them from being removed while it
# runs; cache_finish_build records them.
cache_start_build() {
    mkdir -p "$VORNIK_CACHE/.building" || return 1
    VORNIK_CACHE_USED=$VORNIK_CACHE/.building/$BASHPID
    : >"$VORNIK_CACHE_USED" || return 1
    export VORNIK_CACHE_USED
}

# cache_finish_build BUILD: records the entries noted since
# cache_start_build as what BUILD (windows, linux-portable) needs now, then
# removes every entry of this user's cache that neither a build's record nor
# a running build names, and what a failed fill of one left, unless a build
# holds its lock; says in one line how much that freed. The empty lock files
# stay: a build waiting on one must find the same file when it gets it.
cache_finish_build() {
    local records=$VORNIK_CACHE/.needed running entry name lock_fd bytes=0 count=0 needed
    mkdir -p "$records" || return 1
    sort -u "$VORNIK_CACHE_USED" >"$records/$1.partial" && mv "$records/$1.partial" "$records/$1" || return 1
    rm -f "$VORNIK_CACHE_USED"
    needed=$(cat "$records"/*)
    for running in "$VORNIK_CACHE"/.building/*; do
        [ -f "$running" ] || continue
        if kill -0 "$(basename "$running")" 2>/dev/null; then
            needed+=$'\n'$(cat "$running")
        else
            rm -f "$running"
        fi
    done
    for entry in "$VORNIK_CACHE"/*; do
        # An empty cache (a build that read a shared one alone) matches nothing.
        [ -e "$entry" ] || continue
        name=$(basename "$entry")
        case $name in
        *.lock) continue ;;
        *.partial | *.work) name=${name%.*} ;;
        esac
        ! grep -qxF "$name" <<<"$needed" || continue
        exec {lock_fd}>>"$VORNIK_CACHE/$name.lock" || continue
        if flock -n "$lock_fd"; then
            bytes=$((bytes + $(du -sb "$entry" | cut -f1)))
            count=$((count + 1))
            rm -rf "$entry"
        fi
        exec {lock_fd}>&-
    done
    if [ $count -eq 0 ]; then
        echo "cache: nothing old in $VORNIK_CACHE"
    else
        echo "cache: removed what no build needs from $VORNIK_CACHE ($count folders): $(numfmt --to=si --suffix=B "$bytes") freed"
    fi
}
