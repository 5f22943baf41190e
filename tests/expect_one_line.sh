#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a program and checks how it ends: the exit code (or "running" for a
# program that must still run after a few seconds) and exactly one line on
# stderr matching a pattern.
# Usage: expect_one_line.sh CODE|running PATTERN PROGRAM [ARG...]
set -uo pipefail
want=${1:?usage: expect_one_line.sh CODE|running PATTERN PROGRAM [ARG...]}
pattern=${2:?pattern}
shift 2
err=$(mktemp)
trap 'rm -f "$err"' EXIT
if [ "$want" = running ]; then
    timeout 3 "$@" 2>"$err" >/dev/null
    code=$?
    [ $code -eq 124 ] && code=running
else
    timeout 20 "$@" 2>"$err" >/dev/null
    code=$?
fi
lines=$(wc -l <"$err")
status=0
if [ "$code" != "$want" ]; then
    echo "exit code $code, want $want" >&2
    status=1
fi
if [ "$lines" -ne 1 ] || ! grep -qE -- "$pattern" "$err"; then
    echo "stderr has $lines lines, want one matching: $pattern" >&2
    status=1
fi
echo "--- stderr:"
cat "$err"
exit $status
