#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The cache shared by every build (scripts/helpers/cache.sh), in a cache of its own (a CTest of test.sh).
# Usage: cache_entries.sh HELPERS_DIR   (scripts/helpers)
#  - two builds that want the same entry at once: one fills it, the other
#    waits and reuses it, and neither sees a half-filled entry;
#  - a fill that fails, even part-way with a last command that succeeds, or
#    that is killed half-way, leaves no entry that counts as whole, keeps its
#    scratch folder for the log, and the next build fills it afresh;
#  - keys follow what an entry depends on and the commands that make it, not
#    comments or layout;
#  - a shared cache is read and never written;
#  - a finished build removes the entries no build needs, and not one that
#    another build is filling.
# The fills are this script run again: cache_entries.sh --fill KIND PARTIAL WORK.
set -euo pipefail
if [ "${1:-}" = --fill ]; then
    partial=$3 work=$4
    case $2 in
    slow)
        echo run >>"$RUNS"
        [ -z "$(ls -A "$partial")" ] || echo "not empty" >>"$RUNS"
        sleep 1
        echo filled >"$partial/content"
        ;;
    fails-at-the-end)
        echo half >"$partial/content"
        echo "the reason" >"$work/log"
        exit 3
        ;;
    fails-part-way)
        echo "the reason" >"$work/log"
        false
        echo "as if whole" >"$partial/content"
        ;;
    killed-half-way)
        echo half >"$partial/content"
        echo "$$" >"$work/pid"
        sleep 60
        echo "as if whole" >>"$partial/content"
        ;;
    esac
    exit 0
fi

scripts=$(realpath "${1:?usage: cache_entries.sh HELPERS_DIR}")
self=$(realpath "$0")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CACHE_HOME=$scratch/cache RUNS=$scratch/runs
# shellcheck source=scripts/helpers/cache.sh
source "$scripts/cache.sh"
failures=0
check() {
    if [ "$2" = "$3" ]; then
        echo "ok: $1"
    else
        echo "FAILED: $1: got '$2', want '$3'"
        failures=$((failures + 1))
    fi
}
whole() {
    cache_dir "$(cache_name "$1" "$2")" >/dev/null && echo whole || echo none
}

# Each build uses the entry once it has it.
build() {
    cache_fill shared "inputs" "$self" --fill slow && cat "$cache_entry/content"
}
build >"$scratch/first" 2>"$scratch/first.log" &
first=$!
sleep 0.2
build >"$scratch/second" 2>"$scratch/second.log"
wait "$first"
check "two builds at once fill the entry once" "$(cat "$RUNS")" run
check "the first build gets the whole entry" "$(cat "$scratch/first")" filled
check "the second build waits and gets the same entry" "$(cat "$scratch/second")" filled
check "the second build says that it waits" "$(grep -c 'waiting for it' "$scratch/second.log")" 1
check "the entry keeps its key inputs" "$(cat "$VORNIK_CACHE/$(cache_name shared inputs)/.vornik-key-inputs")" inputs

# A fill that fails, however it fails, leaves nothing that counts.
for kind in fails-at-the-end fails-part-way; do
    status=0
    cache_fill "$kind" "inputs" "$self" --fill "$kind" 2>/dev/null || status=$?
    check "$kind: the fill fails" "$([ "$status" -ne 0 ] && echo failed || echo succeeded)" failed
    check "$kind: no entry" "$(whole "$kind" inputs)" none
    check "$kind: the scratch folder is kept for the log" "$(cat "$VORNIK_CACHE/$(cache_name "$kind" inputs).work/log")" \
        "the reason"
done
# Called from a condition, where bash turns set -e off in functions.
if cache_fill fails-part-way "inputs" "$self" --fill fails-part-way 2>/dev/null; then
    check "a fill failing part-way, called from a condition, fails" succeeded failed
else
    check "a fill failing part-way, called from a condition, fails" failed failed
fi
fill_function() { echo "as if whole" >"$1/content"; }
status=0
cache_fill function "inputs" fill_function 2>/dev/null || status=$?
check "a shell function, where set -e may not hold, is refused as a fill" "$status:$(whole function inputs)" 1:none
cache_fill fails-part-way "inputs" "$self" --fill slow
check "the next build fills it afresh" "$(cat "$cache_entry/content")" filled
check "and removes the failed one's scratch folder" \
    "$(ls -d "$VORNIK_CACHE/$(cache_name fails-part-way inputs).work" 2>/dev/null || echo gone)" gone

# A build killed half-way through its fill, the fill with it.
(cache_fill killed "inputs" "$self" --fill killed-half-way 2>/dev/null) &
builder=$!
killed_work=$VORNIK_CACHE/$(cache_name killed inputs).work
for _ in $(seq 100); do
    [ ! -s "$killed_work/pid" ] || break
    sleep 0.1
done
kill -KILL "$(cat "$killed_work/pid")" "$builder"
wait "$builder" 2>/dev/null || true
check "a fill killed half-way leaves no entry" "$(whole killed inputs)" none
: >"$RUNS"
timeout 20 bash -c "source '$scripts/cache.sh' && cache_fill killed inputs '$self' --fill slow" 2>/dev/null ||
    check "the next build fills it afresh, without waiting for the killed one" failed filled
check "the next build fills it afresh, without waiting for the killed one" "$(cat "$RUNS")" run

# Keys follow the commands, not their comments or layout.
commented() {
    # a comment
    echo "$1" |
        tr a b
}
plain() { echo "$1" | tr a b; }
check "a function's comments and layout do not change its key" \
    "$(commands_of commented | tail -n +2 | cache_key)" "$(commands_of plain | tail -n +2 | cache_key)"
printf '#!/bin/bash\n# one comment\nset -e\necho  "a"\n' >"$scratch/one.sh"
printf '#!/bin/bash\n# another comment\n\nset -e\necho "a" # said\n' >"$scratch/two.sh"
printf '#!/bin/bash\nset -e\necho "b"\n' >"$scratch/three.sh"
check "a script's comments do not change its key" \
    "$(script_commands "$scratch/one.sh" | cache_key)" "$(script_commands "$scratch/two.sh" | cache_key)"
check "a script's commands do" \
    "$([ "$(script_commands "$scratch/one.sh" | cache_key)" != "$(script_commands "$scratch/three.sh" | cache_key)" ] && echo differ)" \
    differ
printf '# one\nset(A 1)\n\n  # two\nset(B 2)\n' >"$scratch/one.cmake"
printf 'set(A 1)\nset(B 2)\n' >"$scratch/two.cmake"
check "a CMake file's comments do not change its key" \
    "$(cmake_commands "$scratch/one.cmake" | cache_key)" "$(cmake_commands "$scratch/two.cmake" | cache_key)"
printf 'import os\n\ndef used():\n    """Said."""\n    return os.sep  # why\n\ndef entry():\n    return used()\n\ndef other():\n    return 1\n' \
    >"$scratch/one.py"
printf 'import os\ndef used():\n    return os.sep\ndef entry():\n    return used()\ndef other():\n    return 2\n' >"$scratch/two.py"
printf 'import os\ndef used():\n    return os.name\ndef entry():\n    return used()\n' >"$scratch/three.py"
check "a Python function's comments, docstrings and unused neighbours do not change its key" \
    "$(python_commands "$scratch/one.py" entry | cache_key)" "$(python_commands "$scratch/two.py" entry | cache_key)"
check "what it calls does" \
    "$([ "$(python_commands "$scratch/two.py" entry | cache_key)" != "$(python_commands "$scratch/three.py" entry | cache_key)" ] &&
        echo differ)" differ

# Another user's cache, shared read-only.
shared=$scratch/shared
VORNIK_CACHE=$shared cache_fill lent "inputs" "$self" --fill slow
chmod -R a-w "$shared"
: >"$RUNS"
VORNIK_CACHE_SHARED=$shared cache_fill lent "inputs" "$self" --fill slow
check "an entry of the shared cache is used as it is" "$cache_entry:$(cat "$RUNS")" "$shared/$(cache_name lent inputs):"
chmod -R u+w "$shared"

# A finished build keeps what some build needs, or a build that still runs,
# and removes the rest.
cache_start_build
cache_fill needed "inputs" "$self" --fill slow
cache_finish_build first >/dev/null
(
    cache_start_build
    cache_fill running "inputs" "$self" --fill slow
    touch "$scratch/running"
    sleep 30
) 2>/dev/null &
runner=$!
for _ in $(seq 100); do
    [ ! -e "$scratch/running" ] || break
    sleep 0.1
done
cache_start_build
cache_fill needed "new inputs" "$self" --fill slow
filling=$VORNIK_CACHE/$(cache_name other-build inputs)
mkdir -p "$filling.partial"
exec {lock}>"$filling.lock"
flock "$lock"
cache_finish_build first >"$scratch/finish.log"
exec {lock}>&-
check "the entry a build needs now stays" "$(whole needed "new inputs")" whole
check "the one it needed before goes" "$(whole needed inputs)" none
check "as do those no build needs" "$(whole shared inputs)" none
check "but not what another build is filling" "$([ -d "$filling.partial" ] && echo kept)" kept
check "nor what a build that still runs uses" "$(whole running inputs)" whole
kill "$runner"
wait "$runner" 2>/dev/null || true
check "it says how much that freed" "$(grep -c '^cache: removed what no build needs from .* (1 folders): [0-9.]*[kKMG]\?B freed$' "$scratch/finish.log")" 1
# A build that took all it needed from a shared cache leaves its own empty.
finished=$(
    VORNIK_CACHE=$scratch/own
    cache_start_build && VORNIK_CACHE_SHARED=$shared cache_fill lent "inputs" "$self" --fill slow &&
        cache_finish_build rebuild 2>&1
) || finished="failed: $finished"
check "a build whose own cache stayed empty finishes" "$finished" "cache: nothing old in $scratch/own"
[ "$failures" -eq 0 ]
