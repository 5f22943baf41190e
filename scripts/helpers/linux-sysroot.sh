#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The old Linux the portable program is built against, for amd64 or arm64.
# Usage: linux-sysroot.sh amd64|arm64
# Prints the sysroot folder: Debian 11 (glibc 2.31) with
# the development files of the X11, font and D-Bus libraries, and Debian 12's
# libstdc++ and libgcc (the core needs GCC 12's floating-point <charconv>;
# libstdc++ is linked in statically). Each package's symbols and shlibs files
# lie in var/lib/dpkg/info, for the package's dependencies.
# The packages are fetched once, as any user, with an apt of their own into
# the cache, and the sysroot is unpacked from them without the network, so a
# machine with the cache rebuilds even once Debian's archive no longer serves
# bullseye. The sysroot's key is computed from the packages' SHA-256 and the
# commands that unpack them; the static Qt built against it has the
# sysroot's name among its key inputs.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/helpers/cache.sh
source "$here/cache.sh"

usage="usage: linux-sysroot.sh amd64|arm64"
arch=${1:?$usage}
case $arch in
amd64) triple=x86_64-linux-gnu ;;
arm64) triple=aarch64-linux-gnu ;;
*)
    echo "linux-sysroot: no such architecture: $arch (amd64 or arm64)" >&2
    exit 1
    ;;
esac
mirror=http://deb.debian.org/debian

fail() {
    echo "linux-sysroot: $*" >&2
    exit 1
}

# What Qt's X11 platform and the program link against (of AT-SPI only its
# headers), and Debian 12's C++ library, to build with.
develop=(libc6-dev libx11-dev libx11-xcb-dev libxcb1-dev libxcb-icccm4-dev libxcb-image0-dev libxcb-keysyms1-dev
    libxcb-randr0-dev libxcb-render0-dev libxcb-render-util0-dev libxcb-shape0-dev libxcb-shm0-dev libxcb-sync-dev
    libxcb-xfixes0-dev libxcb-xinerama0-dev libxcb-xkb-dev libxcb-xinput-dev libxcb-util-dev libxcb-cursor-dev
    libxkbcommon-dev libxkbcommon-x11-dev libfontconfig1-dev libfreetype-dev zlib1g-dev libdbus-1-dev libexpat1-dev
    libatspi2.0-dev)
toolchain=(libstdc++-12-dev libgcc-12-dev gcc-12-base)

# fetch_debs SUITE with-depends|alone PACKAGES PARTIAL WORK: downloads the
# packages (comma-separated) of SUITE for this architecture into PARTIAL,
# with everything they depend on or alone, and writes their SHA256SUMS. An
# apt of its own in WORK: no root, and nothing of this machine's apt is
# touched.
fetch_debs() {
    local suite=$1 closure=$2 packages=$3 partial=$4 work=$5
    local apt=$work/apt log=$work/fetch.log
    mkdir -p "$apt/etc/apt/apt.conf.d" "$apt/etc/apt/preferences.d" "$apt/etc/apt/sources.list.d" \
        "$apt/var/lib/apt/lists/partial" "$apt/var/cache/apt/archives/partial" "$apt/var/lib/dpkg"
    : >"$apt/var/lib/dpkg/status"
    echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" >"$apt/etc/apt/sources.list"
    local options=(-q -o "Dir=$apt" -o "Dir::State::status=$apt/var/lib/dpkg/status" -o "APT::Architecture=$arch"
        -o "APT::Architectures::=$arch" -o Debug::NoLocking=true -o Acquire::Languages=none
        -o APT::Install-Recommends=false -o "APT::Sandbox::User=$(id -un)")
    echo "linux-sysroot: fetching Debian $suite packages for $arch" >&2
    apt-get "${options[@]}" update >"$log" 2>&1 || {
        echo "linux-sysroot: apt could not read $mirror $suite (does it still serve it?); see $log" >&2
        return 1
    }
    local list
    IFS=, read -ra list <<<"$packages"
    if [ "$closure" = with-depends ]; then
        apt-get "${options[@]}" install --download-only -y "${list[@]}" >>"$log" 2>&1 &&
            mv "$apt"/var/cache/apt/archives/*.deb "$partial/"
    else
        (cd "$partial" && apt-get "${options[@]}" download "${list[@]}" >>"$log" 2>&1)
    fi || {
        echo "linux-sysroot: could not fetch $suite's $packages for $arch; see $log" >&2
        return 1
    }
    (cd "$partial" && sha256sum -- *.deb >SHA256SUMS)
}

# The cache entry of the packages, named by what was asked for (what comes
# is known only once fetched); prints its folder.
fetched() {
    local inputs
    inputs=$(printf 'Debian %s packages for %s from %s, %s:\n' "$1" "$arch" "$mirror" "$2"
        printf '%s\n' "${@:3}"
        echo "fetched by:"
        commands_of fetch_debs)
    cache_fill "debs-$1-$arch" "$inputs" "$0" "$arch" --fill fetch_debs "$1" "$2" "$(IFS=,; echo "${*:3}")" || exit 1
    echo "$cache_entry"
}
# The cache's fills run this script again, as a process of their own.
if [ "${2:-}" = --fill ] && [ "$3" = fetch_debs ]; then
    fetch_debs "${@:4}"
    exit
fi
bullseye=$(fetched bullseye with-depends "${develop[@]}")
bookworm=$(fetched bookworm alone "${toolchain[@]}")

# Absolute links inside the tree point into this machine's own system once
# used through --sysroot; relative ones stay inside the tree.
relative_links() {
    local tree=$1 link target
    while IFS= read -r -d '' link; do
        target=$(readlink "$link")
        case $target in
        /*) ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$tree$target")" "$link" ;;
        esac
    done < <(find "$tree" -type l -print0)
}

# Unpacks every package, without maintainer scripts, into PARTIAL.
make_sysroot() {
    local partial=$1 work=$2 deb package
    mkdir -p "$partial/var/lib/dpkg/info"
    for deb in "$bullseye"/*.deb "$bookworm"/*.deb; do
        dpkg-deb -x "$deb" "$partial"
        package=$(dpkg-deb -f "$deb" Package)
        rm -rf "$work/control"
        dpkg-deb -e "$deb" "$work/control"
        for file in symbols shlibs; do
            [ ! -f "$work/control/$file" ] || cp "$work/control/$file" "$partial/var/lib/dpkg/info/$package.$file"
        done
    done
    relative_links "$partial"
    [ -f "$partial/usr/lib/gcc/$triple/12/libstdc++.a" ] || {
        echo "linux-sysroot: no GCC 12 libstdc++.a in the sysroot" >&2
        return 1
    }
}
if [ "${2:-}" = --fill ] && [ "$3" = make_sysroot ]; then
    make_sysroot "${@:4}"
    exit
fi
inputs=$(echo "sysroot for $arch ($triple) of the packages:"
    cat "$bullseye/SHA256SUMS" "$bookworm/SHA256SUMS"
    echo "unpacked by:"
    commands_of make_sysroot relative_links)
cache_fill "sysroot-$arch" "$inputs" "$0" "$arch" --fill make_sysroot || fail "making the $arch sysroot failed"
echo "$cache_entry"
