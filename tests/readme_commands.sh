#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every command of this repository that the README's code blocks start must
# be there and executable, or the README's own instructions fail with
# "Permission denied" on a fresh clone.
# Usage: readme_commands.sh SOURCE_DIR
set -euo pipefail
cd "${1:?usage: readme_commands.sh SOURCE_DIR}"
# The first word of each line in a code block, after "(", "sudo" and
# VARIABLE=value prefixes, where it names a file of this repository.
commands=$(awk '/^```/ { block = !block; next }
    block {
        sub(/^[ \t(]+/, "")
        for (i = 1; i <= NF; i++) {
            if ($i ~ /^[A-Za-z_][A-Za-z0-9_]*=/ || $i == "sudo") continue
            print $i
            break
        }
    }' README.md | sed 's|^\./||' | grep -E '^(scripts|bench|tests|\.ci)/' | sort -u || true)
[ -n "$commands" ] || { echo "no commands of this repository in the README's code blocks" >&2; exit 1; }
status=0
for command in $commands; do
    if [ ! -f "$command" ]; then
        echo "README shows $command, which does not exist" >&2
        status=1
    elif [ ! -x "$command" ]; then
        echo "README shows $command, which is not executable" >&2
        status=1
    else
        echo "ok: $command"
    fi
done
exit $status
