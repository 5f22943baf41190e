#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The source archives must hold the same bytes for the same files: packed
# twice, with other file times and modes between, the archives are equal.
set -euo pipefail
pack=${1:?usage: reproducible_tar.sh HELPERS_DIR}/reproducible-tar.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tree/folder"
echo one >"$scratch/tree/folder/b"
echo two >"$scratch/tree/a"
printf '#!/bin/sh\n' >"$scratch/tree/run"
chmod 755 "$scratch/tree/run"
first=$("$pack" 1700000000 "$scratch" tree | sha256sum)
touch -d 2020-01-01 "$scratch/tree/a" "$scratch/tree/folder/b"
chmod 664 "$scratch/tree/a"
chmod 600 "$scratch/tree/folder/b"
second=$("$pack" 1700000000 "$scratch" tree | sha256sum)
if [ "$first" != "$second" ]; then
    echo "reproducible_tar: other file times or modes changed the archive"
    exit 1
fi
echo "reproducible_tar: the same archive twice"
