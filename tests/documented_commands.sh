#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every command of this repository that a code block of the READMEs or of docs/, in either language, starts must exist and be executable (a CTest of test.sh).
# Usage: documented_commands.sh SOURCE_DIR
# Otherwise the documents' own instructions fail with "Permission denied" or
# "No such file" on a fresh clone.
set -euo pipefail
cd "${1:?usage: documented_commands.sh SOURCE_DIR}"
# The first word of each line in a code block, after "(", "sudo" and
# VARIABLE=value prefixes, where it names a file of this repository; after
# "&&" or ";" too, so that "cd folder && scripts/run.sh" is read.
commands=$(awk '/^```/ { block = !block; next }
    block {
        n = split($0, parts, /&&|;/)
        for (p = 1; p <= n; p++) {
            sub(/^[ \t(]+/, "", parts[p])
            split(parts[p], words, /[ \t]+/)
            for (i = 1; i in words; i++) {
                if (words[i] ~ /^[A-Za-z_][A-Za-z0-9_]*=/ || words[i] == "sudo") continue
                print words[i]
                break
            }
        }
    }' README.md README.en.md docs/*.md docs/zh_CN/*.md | sed 's|^\./||' | grep -E '^(scripts|bench|tests|\.ci)/' | sort -u || true)
[ -n "$commands" ] || { echo "no commands of this repository in the documents' code blocks" >&2; exit 1; }
status=0
for command in $commands; do
    if [ ! -f "$command" ]; then
        echo "a document shows $command, which does not exist" >&2
        status=1
    elif [ ! -x "$command" ]; then
        echo "a document shows $command, which is not executable" >&2
        status=1
    else
        echo "ok: $command"
    fi
done
exit $status
