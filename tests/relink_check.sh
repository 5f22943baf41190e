#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The relinking check (scripts/checks/relink.sh) on a small source archive of
# its own, whose Qt script and program build only say what they were given
# (a CTest of test.sh). Each way it ends, it ends with one line naming why:
#  - it passes on a cache where only the Windows release has been built, as
#    on a fresh machine while the Linux one still waits for its Qts;
#  - without a recorded Qt, with a Qt script that configures nothing, or
#    when the program is not the release's, it fails saying so.
# Usage: relink_check.sh PROJECT_DIR
set -euo pipefail
project=$(realpath "${1:?usage: relink_check.sh PROJECT_DIR}")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0
target=windows-x86_64
qt=qt-6.4.2+dfsg-10-$target-0123456789abcdef

# The source archive: REBUILD.txt's block for the target, the Qt script,
# which configures (writes a CMakeCache.txt) unless told otherwise, and the
# program's build, which links the Qt it is given into the program.
name=vornik-0.0.0-source
tree=$scratch/tree/$name
mkdir -p "$tree/vornik/scripts/steps"
cat >"$tree/REBUILD.txt" <<TEXT
Relink with a changed Qt:

    For $target:
        ./qt-$target.sh vornik qt6-base-source.tar.xz qt-$target qt-build-$target
        vornik/scripts/steps/program.sh $target "\$PWD/qt-$target"
    The program is then in vornik/build/$target/.
TEXT
cat >"$tree/qt-$target.sh" <<'SCRIPT'
#!/bin/sh
set -eu
[ "$1" = --configure ] || { echo "the check builds the whole Qt" >&2; exit 1; }
[ -z "${FIXTURE_CONFIGURES_NOTHING:-}" ] || exit 0
mkdir -p "$5/qt"
echo "CMAKE_TOOLCHAIN_FILE:FILEPATH=$2/cmake/mingw-w64.cmake" >"$5/qt/CMakeCache.txt"
SCRIPT
cat >"$tree/vornik/scripts/steps/program.sh" <<'SCRIPT'
#!/bin/sh
set -eu
cd "$(dirname "$0")/../.."
mkdir -p "build/$1"
{ echo "the program linked with"; cat "$2/lib/libQt6Core.a"; } >"build/$1/vornik.exe"
SCRIPT
echo "commit-time 1700000000" >"$tree/vornik/SOURCE-ARCHIVE.txt"
chmod 755 "$tree/qt-$target.sh" "$tree/vornik/scripts/steps/program.sh"
release=$scratch/release
mkdir -p "$release"
tar -cJf "$release/$name.tar.xz" -C "$scratch/tree" "$name"
printf 'the program linked with\nQt\n' >"$release/vornik.exe"

# Stripping copies: the fixture's program is no Windows program.
mkdir -p "$scratch/bin"
cat >"$scratch/bin/x86_64-w64-mingw32-strip" <<'SCRIPT'
#!/bin/sh
[ "$1" = -o ] && cp "$3" "$2"
SCRIPT
chmod 755 "$scratch/bin/x86_64-w64-mingw32-strip"

# A cache as the release build leaves it: the Qt, and the record of what
# the windows build needed; the linux-portable build's is not there yet.
cache=$scratch/cache
mkdir -p "$cache/vornik/.needed" "$cache/vornik/$qt/lib"
echo Qt >"$cache/vornik/$qt/lib/libQt6Core.a"
touch "$cache/vornik/$qt/.vornik-complete"
echo "$qt" >"$cache/vornik/.needed/windows"

relink() {
    local cache=$1
    shift
    if env PATH="$scratch/bin:$PATH" XDG_CACHE_HOME="$cache" "$@" "$project/scripts/checks/relink.sh" \
        "$release/$name.tar.xz" "$target" >"$scratch/log" 2>&1; then
        echo "passed: $(tail -n 1 "$scratch/log")"
    else
        echo "failed: $(tail -n 1 "$scratch/log")"
    fi
}
# The wanted line is a pattern.
check() {
    # shellcheck disable=SC2254
    case $2 in
    $3) echo "ok: $1" ;;
    *)
        echo "FAILED: $1: got '$2', want '$3'"
        failures=$((failures + 1))
        ;;
    esac
}

check "passes with only the Windows release recorded" "$(relink "$cache")" \
    "passed: relink: *is the release's vornik.exe, byte for byte"
mkdir -p "$scratch/empty"
check "no recorded Qt is named" "$(relink "$scratch/empty")" \
    "failed: relink: no static Qt for $target in $scratch/empty/vornik"
check "a Qt script that configures nothing is named" "$(relink "$cache" FIXTURE_CONFIGURES_NOTHING=1)" \
    "failed: relink: the Qt build script configured no Qt in qt-build-$target"
echo "another program" >"$release/vornik.exe"
check "a program not the release's is named" "$(relink "$cache")" \
    "failed: relink: the relinked program is not the release's vornik.exe"

[ "$failures" -eq 0 ] || { echo "relink_check: $failures failed"; exit 1; }
echo "relink_check: all passed"
