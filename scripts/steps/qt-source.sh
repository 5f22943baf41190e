#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs Debian's qt6-base source of a version, Debian's patches applied, into a source archive (a fill of the release's cache).
# Usage: qt-source.sh VERSION PARTIAL WORK
# Writes PARTIAL/qt6-base-VERSION-source.tar.xz, dated by Debian's changelog,
# so that it holds the same bytes whenever it is packed; WORK is scratch.
# Needs deb-src lines for the release this machine runs (machine.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/lib.sh
source "$here/../lib.sh"
usage="usage: qt-source.sh VERSION PARTIAL WORK"
version=${1:?$usage}
partial=${2:?$usage}
work=${3:?$usage}
(cd "$work" && apt-get source -q "qt6-base=$version" >"$work/fetch.log" 2>&1) ||
    fail "could not fetch the qt6-base $version source (is there a deb-src line for bookworm?); see $work/fetch.log"
folder=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
[ -n "$folder" ] || fail "apt-get source left no qt6-base folder in $work"
date=$(dpkg-parsechangelog -l "$folder/debian/changelog" -S Timestamp)
"$here/reproducible-tar.sh" "$date" "$work" "$(basename "$folder")" >"$partial/qt6-base-$version-source.tar.xz"
echo "qt-source: $partial/qt6-base-$version-source.tar.xz"
