#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Follows REBUILD.txt's relinking for one target from the unpacked source archive, as its reader would (run by .ci/run).
# Usage: scripts/checks/relink.sh SOURCE_ARCHIVE TARGET
# Unpacks SOURCE_ARCHIVE into a fresh folder and runs, in it, the commands
# REBUILD.txt gives for TARGET, as they stand: first the script that built
# Qt, from the archive's Qt source with its options, stopped once Qt is
# configured (--configure, which REBUILD.txt names: the whole Qt takes a
# quarter of an hour); then the program's build against a Qt, for which the
# Qt the release build made (from the cache, where the release build left
# it) stands in for the one the reader would build, in the folder the
# commands name. The program built must be, once stripped, the release's
# program byte for byte.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/lib.sh
source "$here/../lib.sh"
usage="usage: scripts/checks/relink.sh SOURCE_ARCHIVE TARGET"
archive=$(realpath "${1:?$usage}")
target=${2:?$usage}
release=$(dirname "$archive")
cache=${XDG_CACHE_HOME:-$HOME/.cache}/vornik
make_scratch
tar -xJf "$archive" -C "$scratch"
top=$(find "$scratch" -mindepth 1 -maxdepth 1 -type d)
# The commands of TARGET's block: "    For TARGET:", then lines indented
# by eight spaces.
mapfile -t commands < <(awk -v target="    For $target:" '$0 == target { inside = 1; next }
    inside && /^        / { sub(/^ +/, ""); print; next }
    inside { exit }' "$top/REBUILD.txt")
[ ${#commands[@]} -ge 2 ] || fail "REBUILD.txt tells no relinking for $target"
qt=${commands[-2]}
program=${commands[-1]}
case $qt in
"./qt-$target.sh "*) ;;
*) fail "REBUILD.txt's Qt command for $target is not its Qt build script: $qt" ;;
esac

# The Qt build script, configuring Qt from the archive's source.
configure=${qt/#"./qt-$target.sh "/"./qt-$target.sh --configure "}
(cd "$top" && for command in "${commands[@]:0:${#commands[@]}-2}" "$configure"; do
    echo "relink: $command"
    bash -c "$command" >"$scratch/qt.log" 2>&1 || { tail -n 20 "$scratch/qt.log"; exit 1; }
done) || fail "the Qt build script of $target did not configure Qt from the archive's source (above)"
# Where in its folder the script configures Qt is its own affair.
cmake_cache=$(find "$top/qt-build-$target" -maxdepth 2 -name CMakeCache.txt -print -quit 2>/dev/null || true)
grep -q "^CMAKE_TOOLCHAIN_FILE" "${cmake_cache:-/dev/null}" ||
    fail "the Qt build script configured no Qt in qt-build-$target"
echo "relink: Qt for $target configured from the archive's source"

# The program, against the release build's Qt where the reader's would be:
# the one its release's build last recorded (the other release may not
# have been built yet).
# The target's row: its release, its triple and its program's name.
read -r _ made_for _ triple _ _ _ _ name < <(awk -v target="$target" '!/^#/ && $1 == target' \
    "$here/../release/targets.txt") || fail "scripts/release/targets.txt has no row $target"
built=
[ ! -f "$cache/.needed/$made_for" ] ||
    built=$(sed -n "s/^\(qt-.*-$target-[0-9a-f]*\)$/\1/p" "$cache/.needed/$made_for")
[ -f "$cache/${built:-none}/.vornik-complete" ] || fail "no static Qt for $target in $cache"
cp -a "$cache/$built" "$top/qt-$target"
echo "relink: $program"
(cd "$top" && bash -c "$program" >"$scratch/program.log" 2>&1) ||
    { tail -n 20 "$scratch/program.log"; fail "the program's build against a Qt failed (above)"; }
preset=$(awk '{ print $2 }' <<<"$program")
# Stripping writes a time into a Windows program's header: the commit's,
# as for the release.
SOURCE_DATE_EPOCH=$(cd "$top/vornik" && source_date) \
    "$triple-strip" -o "$scratch/stripped.exe" "$top/vornik/build/$preset/vornik.exe"
cmp -s "$scratch/stripped.exe" "$release/$name" || fail "the relinked program is not the release's $name"
echo "relink: the program built against a Qt as REBUILD.txt says is the release's $name, byte for byte"
