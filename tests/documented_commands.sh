#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The commands the READMEs and docs/ show, in either language, work as shown (a CTest of test.sh).
# Usage: documented_commands.sh SOURCE_DIR
#  - every command of this repository that a code block starts must exist
#    and be executable, or the documents' own instructions fail with
#    "Permission denied" or "No such file" on a fresh clone;
#  - the commands a reader runs to check what they downloaded (sha256sum,
#    gpgv, dpkg --print-architecture) run as shown, in a folder like a
#    release's, signed with a key made here. The Windows ones (certutil,
#    Get-FileHash) are shown, not run.
set -euo pipefail
cd "${1:?usage: documented_commands.sh SOURCE_DIR}"
documents=(README.md README.en.md docs/*.md docs/zh_CN/*.md)
# The lines of the documents' sh code blocks, and the first word of each
# command on them, after "(", "sudo" and VARIABLE=value prefixes; after
# "&&" or ";" too, so that "cd folder && scripts/run.sh" is read.
lines=$(awk '/^ *```/ { block = !block; shell = $0 ~ /```sh$/; next } block && shell { sub(/^ +/, ""); print }' \
    "${documents[@]}")
commands=$(awk '/^ *```/ { block = !block; shell = $0 ~ /```sh$/; next }
    block && shell {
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
    }' "${documents[@]}" | sed 's|^\./||' | grep -E '^(scripts|bench|tests|\.ci)/' | sort -u || true)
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

# A release folder as a reader has it, its SHA256SUMS signed by a key made
# here and exported as the documents name it.
scratch=$(mktemp -d)
trap 'gpgconf --homedir "$scratch/gnupg" --kill all 2>/dev/null || true; rm -rf "$scratch"' EXIT
release=$scratch/release
mkdir -p "$release" "$scratch/gnupg"
chmod 700 "$scratch/gnupg"
for file in vornik-0.1.0-windows-setup.exe org.vornik.vornik_0.1.0_amd64.deb org.vornik.vornik_0.1.0_arm64.deb; do
    echo "$file" >"$release/$file"
done
(cd "$release" && sha256sum -- * >SHA256SUMS && echo "1234  not-downloaded.tar.xz" >>SHA256SUMS)
export GNUPGHOME=$scratch/gnupg
gpg --batch --passphrase '' --quick-gen-key "Documented commands <test@vornik.invalid>" ed25519 sign never \
    >/dev/null 2>&1
gpg --batch --export >"$release/vornik-release-key.gpg"
gpg --batch --armor --detach-sign --output "$release/SHA256SUMS.asc" "$release/SHA256SUMS" 2>/dev/null
ran=0
while IFS= read -r line; do
    case $line in
    sha256sum* | gpgv* | "dpkg --print-architecture"*) ;;
    *) continue ;;
    esac
    if (cd "$release" && bash -c "$line") >"$scratch/out" 2>&1; then
        echo "ok, ran: $line"
        ran=$((ran + 1))
    else
        echo "a document shows $line, which fails in a release folder: $(tail -n 1 "$scratch/out")" >&2
        status=1
    fi
done < <(sort -u <<<"$lines")
[ "$ran" -gt 0 ] || { echo "no checking command of the documents' code blocks ran" >&2; status=1; }
exit $status
