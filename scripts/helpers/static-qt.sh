#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a static Qt for one target, once, into the cache, and prints its prefix.
# Usage, from the project's folder: static-qt.sh TARGET [key-inputs]
# TARGET names cmake/qt/TARGET.txt (windows-x86_64, windows-i686,
# linux-amd64, linux-arm64), which holds the target's options and settings
# beside those of cmake/qt/common.txt; key-inputs prints what the prefix's
# key is computed from instead.
# Qt's source is the archive beside the project when the project comes from
# a source archive (its SOURCE-ARCHIVE.txt names it), else Debian's qt6-base
# source of the version installed here, with Debian's patches, fetched once
# and packed into such an archive: either way Qt is built from the same bytes.
# The prefix's key inputs (see key_inputs below) are what the build depends
# on: that source's SHA-256, the options, the toolchain file's commands, the
# versions of the compilers and tools, for Linux the sysroot's name, and the
# commands that build Qt; not the comments, nor the rest of the scripts.
# Beside Qt the prefix holds, in share/vornik, Qt's source archive, the
# options it was built with and the record of its third-party parts, for
# the notices and the source archive that go with the program. All progress
# goes to stderr.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/helpers/cache.sh
source "$here/cache.sh"

target=${1:?usage: static-qt.sh TARGET [key-inputs] (cmake/qt/TARGET.txt)}
mode=${2:-prefix}

fail() {
    echo "static-qt ($target): $*" >&2
    exit 1
}
[ -f CMakePresets.json ] || fail "run it from the project's folder"
[ -f "cmake/qt/$target.txt" ] || fail "no such target: cmake/qt/$target.txt is missing"

# The option files, each once: common.txt, then the target's and the files
# it includes.
options=()
packages=()
environment=()
sysroot_arch=
toolchain=
read_options() {
    local file=cmake/qt/$1 line
    [ -f "$file" ] || fail "$file is missing"
    while IFS= read -r line || [ -n "$line" ]; do
        case $line in
        '' | '#'*) ;;
        include=*) read_options "${line#include=}" ;;
        packages=*) read -ra more <<<"${line#packages=}" && packages+=("${more[@]}") ;;
        environment=*) environment+=("${line#environment=}") ;;
        sysroot=*) sysroot_arch=${line#sysroot=} ;;
        -DCMAKE_TOOLCHAIN_FILE=*)
            toolchain=${line#-DCMAKE_TOOLCHAIN_FILE=}
            options+=("$line")
            ;;
        -D*) options+=("$line") ;;
        *) fail "$file: cannot read the line: $line" ;;
        esac
    done <"$file"
}
read_options common.txt
read_options "$target.txt"
[ ${#environment[@]} -eq 0 ] || export "${environment[@]?}"

# The versions of the Debian packages that build Qt (compilers, binutils,
# CMake, Ninja, the host Qt whose tools run during the build).
versions=$(dpkg-query -W -f='${Package} ${Version}\n' "${packages[@]}" 2>/dev/null) ||
    fail "not all of ${packages[*]} are installed"
host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev)

# Packs Debian's qt6-base source of this version, patches applied, into
# PARTIAL as a source archive dated by Debian's changelog.
pack_debian_source() {
    local partial=$1 work=$2 folder date
    (cd "$work" && apt-get source -q "qt6-base=$host_qt" >"$work/fetch.log" 2>&1) ||
        { echo "static-qt: could not fetch the qt6-base $host_qt source (is there a deb-src line for bookworm?); see $work/fetch.log" >&2; return 1; }
    folder=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    [ -n "$folder" ] || { echo "static-qt: apt-get source left no qt6-base folder in $work" >&2; return 1; }
    date=$(dpkg-parsechangelog -l "$folder/debian/changelog" -S Timestamp) || return 1
    "$here/reproducible-tar.sh" "$date" "$work" "$(basename "$folder")" >"$partial/qt6-base-$host_qt-source.tar.xz"
}
if [ "$mode" = fill-source ]; then
    pack_debian_source "$3" "$4"
    exit
fi

sysroot=
if [ -n "$sysroot_arch" ]; then
    VORNIK_SYSROOT=$("$here/linux-sysroot.sh" "$sysroot_arch") || exit 1
    sysroot=$(basename "$VORNIK_SYSROOT")
    export VORNIK_SYSROOT
fi

# Qt's source archive and its SHA-256.
if [ -f SOURCE-ARCHIVE.txt ]; then
    read -r qt_archive qt_sum < <(sed -n 's/^qt-source //p' SOURCE-ARCHIVE.txt)
    [ -n "${qt_archive:-}" ] || fail "SOURCE-ARCHIVE.txt names no Qt source"
    qt_source=$PWD/../$qt_archive
    [ -f "$qt_source" ] || fail "$qt_archive is not beside the project's folder, where the source archive put it"
    [ "$(sha256sum <"$qt_source" | cut -d' ' -f1)" = "$qt_sum" ] || fail "$qt_archive is not the one the source archive holds"
else
    # Keyed by the checksums Debian publishes for the source package.
    checksums=$(apt-cache showsrc qt6-base 2>/dev/null | awk -v version="$host_qt" 'BEGIN { RS = "" }
        index($0, "\nVersion: " version "\n") { sub(/.*\nChecksums-Sha256:\n/, ""); sub(/\n[^ ].*/, ""); print; exit }')
    [ -n "$checksums" ] || fail "no qt6-base $host_qt source is known to apt (is there a deb-src line for bookworm?)"
    source_inputs=$(printf 'Debian qt6-base %s, whose files are:\n%s\npacked by:\n' "$host_qt" "$checksums"
        commands_of pack_debian_source
        script_commands "$here/reproducible-tar.sh")
    cache_fill "qt6-base-$host_qt-source" "$source_inputs" "$0" "$target" fill-source ||
        fail "fetching Qt's source failed (above)"
    qt_source=$cache_entry/qt6-base-$host_qt-source.tar.xz
    qt_sum=$(sha256sum <"$qt_source" | cut -d' ' -f1)
fi
qt_version=$(basename "$qt_source" -source.tar.xz)
qt_version=${qt_version#qt6-base-}
# Qt's tools (moc, rcc) come from the host's Qt, which must be of the same
# release.
[ "${qt_version%%+*}" = "${host_qt%%+*}" ] ||
    fail "the source is Qt $qt_version, but this machine's qt6-base-dev is $host_qt; install Qt ${qt_version%%+*}'s"

# Builds and installs Qt into PARTIAL, configured for the prefix it will be
# moved to, in the scratch folder WORK.
build_qt() {
    local partial=$1 work=$2 log=$2/build.log source_dir option
    local configure=()
    tar -xJf "$qt_source" -C "$work"
    source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
    for option in "${options[@]}"; do
        case $option in
        -DCMAKE_TOOLCHAIN_FILE=*) configure+=("-DCMAKE_TOOLCHAIN_FILE=$PWD/${option#-DCMAKE_TOOLCHAIN_FILE=}") ;;
        *) configure+=("$option") ;;
        esac
    done
    # Resources compiled into Qt dated by its source, not by today.
    SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Timestamp)
    [ -n "$SOURCE_DATE_EPOCH" ] || { echo "static-qt: Qt's source has no date in debian/changelog" >&2; return 1; }
    export SOURCE_DATE_EPOCH
    if ! cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_INSTALL_PREFIX="$prefix" "${configure[@]}" >>"$log" 2>&1 ||
        ! cmake --build "$work/build" -j "$(nproc)" >>"$log" 2>&1 ||
        ! cmake --install "$work/build" --prefix "$partial" >>"$log" 2>&1; then
        echo "static-qt: building Qt for $target failed: $(grep -m 1 -E 'error:|Error|FAILED' "$log" || tail -n 1 "$log") (log: $log)" >&2
        return 1
    fi
    # What whoever passes the program on must pass on with it: Qt's source
    # exactly as built and the options it was built with, and which of Qt's
    # third-party parts went into which library, with their licences.
    mkdir -p "$partial/share/vornik"
    cp "$qt_source" "$partial/share/vornik/"
    {
        printf '# Qt %s for %s, as built for Vornik (scripts/helpers/static-qt.sh %s):\n' "$qt_version" "$target" "$target"
        [ ${#environment[@]} -eq 0 ] || printf '#   with %s in the environment\n' "${environment[*]}"
        printf '#   cmake -S SOURCE -B BUILD -G Ninja -DCMAKE_INSTALL_PREFIX=PREFIX, then:\n'
        printf '%s\n' "${options[@]}"
    } >"$partial/share/vornik/qt-configure-options.txt"
    python3 "$here/third-party-notices.py" record "$source_dir" "$work/build" "$partial/share/vornik/attribution" >>"$log" 2>&1 ||
        { echo "static-qt: recording Qt's third-party parts failed; see $log" >&2; return 1; }
}

# Everything the prefix depends on, in one text: its key is computed from it.
key_inputs() {
    echo "static Qt for $target"
    echo "Qt's source: $(basename "$qt_source"), SHA-256 $qt_sum"
    echo "options:"
    printf '%s\n' "${options[@]}"
    echo "environment: ${environment[*]}"
    echo "packages:"
    echo "$versions"
    echo "sysroot: ${sysroot:-none}"
    echo "toolchain file, $toolchain:"
    cmake_commands "$toolchain"
    echo "built by:"
    commands_of build_qt
    echo "its third-party parts recorded by:"
    python_commands "$here/third-party-notices.py" record
}
inputs=$(key_inputs)
what=qt-$qt_version-$target
case $mode in
key-inputs)
    echo "$inputs"
    exit 0
    ;;
fill) ;;
prefix)
    cache_fill "$what" "$inputs" "$0" "$target" fill || exit 1
    echo "$cache_entry"
    exit 0
    ;;
*) fail "no such mode: $mode (key-inputs, or none)" ;;
esac
# The cache's fill: the prefix Qt is configured for is where the cache
# moves the entry once whole.
prefix=$VORNIK_CACHE/$(cache_name "$what" "$inputs")
echo "static-qt: building static Qt $qt_version for $target into $prefix (10 to 20 minutes on 2 cores; log: $4/build.log)" >&2
build_qt "$3" "$4"
