#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes a release folder's SHA256SUMS: every file's SHA-256 but the signatures', by path.
# Usage: sums.sh FOLDER
# What was handed on can then be checked against what its source archive
# rebuilds (sha256sum -c SHA256SUMS). Prints the number of files listed.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/../lib.sh"
folder=${1:?usage: sums.sh FOLDER}
write_sha256sums "$folder" || fail "could not write $folder/SHA256SUMS"
echo "sums: $(wc -l <"$folder/SHA256SUMS") files in $folder/SHA256SUMS"
