#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The cache shared by every build (scripts/helpers/cache.sh), in a cache of its own (a CTest of test.sh).
# Usage: cache_entries.sh HELPERS_DIR   (scripts/helpers)
#  - two builds that want the same entry at once: one fills it, the other
#    waits and reuses it, and neither sees a half-filled entry;
#  - a fill that fails leaves no entry that counts as whole, keeps its
#    scratch folder for the log, and the next build fills it afresh;
#  - keys follow the contents of the files that shape an entry, not their
#    names.
set -euo pipefail
scripts=$(realpath "${1:?usage: cache_entries.sh HELPERS_DIR}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_CACHE_HOME=$scratch/cache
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

# A slow fill that counts its runs and checks the folder it fills is empty.
# shellcheck disable=SC2317  # run through cache_fill
slow_fill() {
    local partial=$1
    echo run >>"$scratch/runs"
    [ -z "$(ls -A "$partial")" ] || echo "not empty" >>"$scratch/runs"
    sleep 1
    echo filled >"$partial/content"
}
# Each build uses the entry once it has it.
# shellcheck disable=SC2317
build() {
    cache_fill shared slow_fill && cat "$VORNIK_CACHE/shared/content"
}
build >"$scratch/first" 2>"$scratch/first.log" &
first=$!
sleep 0.2
build >"$scratch/second" 2>"$scratch/second.log"
wait "$first"
check "two builds at once fill the entry once" "$(cat "$scratch/runs")" run
check "the first build gets the whole entry" "$(cat "$scratch/first")" filled
check "the second build waits and gets the same entry" "$(cat "$scratch/second")" filled
check "the second build says that it waits" "$(grep -c 'waiting for it' "$scratch/second.log")" 1

# shellcheck disable=SC2317
failing_fill() {
    echo half >"$1/content"
    echo "the reason" >"$2/log"
    return 1
}
status=0
cache_fill broken failing_fill || status=$?
check "a failed fill fails" "$status" 1
check "a failed fill leaves no entry" "$(cache_has broken && echo whole || echo none)" none
check "a failed fill keeps its scratch folder for the log" "$(cat "$VORNIK_CACHE/broken.work/log")" "the reason"
cache_fill broken slow_fill
check "the next build fills it afresh" "$(cat "$VORNIK_CACHE/broken/content")" filled
check "and removes the failed one's scratch folder" "$(ls -d "$VORNIK_CACHE/broken.work" 2>/dev/null || echo gone)" gone

echo same >"$scratch/a"
echo same >"$scratch/b"
echo other >"$scratch/c"
check "equal contents under other names give one key" "$(content_key "$scratch/a" </dev/null)" \
    "$(content_key "$scratch/b" </dev/null)"
if [ "$(content_key "$scratch/a" </dev/null)" = "$(content_key "$scratch/c" </dev/null)" ]; then
    check "other contents give another key" same other
else
    check "other contents give another key" other other
fi
[ "$failures" -eq 0 ]
