#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the source of a release: the project, and beside it Qt's source, the scripts that built Qt and REBUILD.txt.
# Usage: source-archive.sh OUT_FILE REBUILD_TXT [FILE...]
# OUT_FILE (vornik-<version>-source.tar.xz) holds one folder of that name
# with vornik/, the project's source (the files git knows, as they are in
# the work tree, or, in a project unpacked from such an archive, the files
# it lists), REBUILD_TXT as REBUILD.txt, and each FILE (Qt's source as
# built, qt6-base-*-source.tar.xz, and the Qt build scripts that ran). The
# project's SOURCE-ARCHIVE.txt records the commit, its time, Qt's source and
# every file with its SHA-256, so that the archive rebuilds, and packs itself
# again, without git. The same source gives the same archive: dated by the
# commit.
set -euo pipefail
usage="usage: source-archive.sh OUT_FILE REBUILD_TXT [FILE...]"
out=$(realpath -m "${1:?$usage}")
rebuild=$(realpath "${2:?$usage}")
shift 2
extra=()
for file in "$@"; do
    extra+=("$(realpath "$file")")
done
cd "$(dirname "$0")/../.."
source scripts/lib.sh

# The project's files, and the commit they are of.
if [ -f SOURCE-ARCHIVE.txt ]; then
    changes=$(sed -n 's/^changes //p' SOURCE-ARCHIVE.txt)
    # Files changed since the archive was made are the source now.
    sed -n 's/^file \([0-9a-f]*\) /\1  /p' SOURCE-ARCHIVE.txt | sha256sum --quiet -c - >/dev/null 2>&1 ||
        changes=uncommitted
else
    git rev-parse HEAD >/dev/null 2>&1 || fail "the source is neither a git work tree nor unpacked from a source archive"
    changes=none
    [ -z "$(git status --porcelain --untracked-files=no)" ] || changes=uncommitted
fi
mapfile -t files < <(project_files)
commit=$(source_commit)
date=$(source_date)
{ [ -n "$commit" ] && [ -n "$date" ]; } || fail "the source names no commit or no commit time"

name=$(basename "$out" .tar.xz)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/$name/vornik"
printf '%s\0' "${files[@]}" | tar --null -T - -cf - | tar -C "$scratch/$name/vornik" -xf -
{
    echo "commit $commit"
    echo "commit-time $date"
    echo "changes $changes"
    for file in "${extra[@]}"; do
        case $file in
        */qt6-base-*-source.tar.xz) echo "qt-source $(basename "$file") $(sha256sum <"$file" | cut -d' ' -f1)" ;;
        esac
    done
    (cd "$scratch/$name/vornik" && printf '%s\0' "${files[@]}" | xargs -0 sha256sum --) | sed 's/^\([0-9a-f]*\)  /file \1 /'
} >"$scratch/$name/vornik/SOURCE-ARCHIVE.txt"
cp "$rebuild" "$scratch/$name/REBUILD.txt"
[ ${#extra[@]} -eq 0 ] || cp "${extra[@]}" "$scratch/$name/"
scripts/steps/reproducible-tar.sh "$date" "$scratch" "$name" >"$out" || fail "packing $name.tar.xz failed"
echo "source-archive: $out ($(stat -c %s "$out") bytes)"
