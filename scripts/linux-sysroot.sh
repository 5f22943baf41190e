#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The old Linux the portable program is built against, for amd64 or arm64:
# Debian 11 (glibc 2.31) with the development files of the X11, font and
# D-Bus libraries, and Debian 12's libstdc++ and libgcc (the core needs
# GCC 12's floating-point <charconv>; libstdc++ is linked in statically).
# Usage: linux-sysroot.sh amd64|arm64 sysroot|root|key
#   sysroot  prints the folder to build against (dev files, no programs run)
#   root     prints a pristine Debian 11 system to test in: a chroot on
#            amd64, a root for qemu-aarch64 -L on arm64 (runtime libraries,
#            Xvfb, fontconfig and a Chinese font)
#   key      prints the key that names them
# Every package is fetched once with debootstrap into a tarball under
# ~/.cache/vornik, and everything is made from that tarball without the
# network afterwards, so a machine with the cache rebuilds even once
# Debian's archive no longer serves bullseye.
set -euo pipefail
cd "$(dirname "$0")/.."

arch=${1:?usage: linux-sysroot.sh amd64|arm64 sysroot|root|key}
what=${2:?usage: linux-sysroot.sh amd64|arm64 sysroot|root|key}
case $arch in
amd64) triple=x86_64-linux-gnu ;;
arm64) triple=aarch64-linux-gnu ;;
*)
    echo "linux-sysroot: no such architecture: $arch (amd64 or arm64)" >&2
    exit 1
    ;;
esac
mirror=http://deb.debian.org/debian
cache=${XDG_CACHE_HOME:-$HOME/.cache}/vornik

# What Qt's X11 platform and the program link against (of AT-SPI only its
# headers), and Debian 12's C++ library, to build with.
develop=(libc6-dev libx11-dev libx11-xcb-dev libxcb1-dev libxcb-icccm4-dev libxcb-image0-dev libxcb-keysyms1-dev
    libxcb-randr0-dev libxcb-render0-dev libxcb-render-util0-dev libxcb-shape0-dev libxcb-shm0-dev libxcb-sync-dev
    libxcb-xfixes0-dev libxcb-xinerama0-dev libxcb-xkb-dev libxcb-xinput-dev libxcb-util-dev libxcb-cursor-dev
    libxkbcommon-dev libxkbcommon-x11-dev libfontconfig1-dev libfreetype-dev zlib1g-dev libdbus-1-dev libexpat1-dev
    libatspi2.0-dev)
toolchain=(libstdc++-12-dev libgcc-12-dev gcc-12-base)
# What the program runs with (the libraries its package depends on), and
# what the tests run it with.
runtime=(libx11-6 libx11-xcb1 libxcb1 libxcb-icccm4 libxcb-image0 libxcb-keysyms1 libxcb-randr0 libxcb-render0
    libxcb-render-util0 libxcb-shape0 libxcb-shm0 libxcb-sync1 libxcb-xfixes0 libxcb-xinerama0 libxcb-xkb1
    libxcb-xinput0 libxcb-util1 libxcb-cursor0 libxkbcommon0 libxkbcommon-x11-0 libfontconfig1 libfreetype6 zlib1g
    libdbus-1-3 libexpat1 xvfb xauth x11-utils xdotool xclip xz-utils fontconfig fonts-wqy-microhei fonts-noto-cjk)
# Bump when what is made from the tarballs changes.
format=1

fail() {
    echo "linux-sysroot: $*" >&2
    exit 1
}

join() {
    local IFS=,
    echo "$*"
}

# The sysroot's key names what the static Qt is built against; the root
# has one of its own, so that a change to the tests' packages leaves Qt be.
key=$(printf '%s\n' "$arch" "$format" "${develop[@]}" "${toolchain[@]}" | sha256sum | cut -c1-12)
root_key=$(printf '%s\n' "$arch" "$format" "${runtime[@]}" | sha256sum | cut -c1-12)
if [ "$what" = key ]; then
    echo "$key"
    exit 0
fi
mkdir -p "$cache"

# debootstrap --make-tarball downloads and checks the packages and their
# dependencies, and installs nothing.
fetch() {
    local suite=$1 tarball=$2 include=$3
    [ -s "$tarball" ] && return 0
    local scratch
    scratch=$(mktemp -d "$cache/fetch-XXXXXX")
    echo "linux-sysroot: fetching Debian $suite packages for $arch" >&2
    if ! debootstrap --arch="$arch" --variant=minbase --include="$include" --make-tarball="$scratch/packages.tar.gz" \
        "$suite" "$scratch/root" "$mirror" >"$scratch/debootstrap.log" 2>&1; then
        tail -n 5 "$scratch/debootstrap.log" >&2
        fail "debootstrap could not fetch $suite for $arch (is $mirror reachable, and does it still serve $suite?)"
    fi
    mv "$scratch/packages.tar.gz" "$tarball"
    rm -rf "$scratch"
}

# The .deb files in a tarball whose names begin with one of the packages,
# unpacked (no maintainer scripts) into a folder.
unpack_debs() {
    local tarball=$1 into=$2
    shift 2
    local scratch deb
    scratch=$(mktemp -d "$cache/unpack-XXXXXX")
    tar -xzf "$tarball" -C "$scratch" --wildcards 'var/cache/apt/archives/*.deb'
    for deb in "$scratch"/var/cache/apt/archives/*.deb; do
        if [ $# -eq 0 ] || printf '%s\n' "$@" | grep -qx "$(dpkg-deb -f "$deb" Package)"; then
            dpkg-deb -x "$deb" "$into"
        fi
    done
    rm -rf "$scratch"
}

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

# Made in a folder of its own and put in place whole, so that a folder under
# the final name is always complete.
finish() {
    chmod 755 "$1"  # mktemp's 700 would keep the tests' users out of the root
    touch "$1/.vornik-complete"
    rm -rf "$2"
    mv "$1" "$2"
}

case $what in
sysroot)
    dir=$cache/sysroot-$arch-$key
    if [ ! -f "$dir/.vornik-complete" ]; then
        bullseye_debs=$cache/bullseye-develop-$arch-$key.tar.gz
        bookworm_debs=$cache/bookworm-toolchain-$arch-$key.tar.gz
        fetch bullseye "$bullseye_debs" "$(join "${develop[@]}")"
        fetch bookworm "$bookworm_debs" "$(join "${toolchain[@]}")"
        work=$(mktemp -d "$cache/make-XXXXXX")
        unpack_debs "$bullseye_debs" "$work"
        unpack_debs "$bookworm_debs" "$work" "${toolchain[@]}"
        # Links inside the tree, not into this machine.
        relative_links "$work"
        [ -f "$work/usr/lib/gcc/$triple/12/libstdc++.a" ] || fail "no GCC 12 libstdc++.a in $work"
        finish "$work" "$dir"
    fi
    ;;
root)
    dir=$cache/bullseye-root-$arch-$root_key
    if [ ! -f "$dir/.vornik-complete" ]; then
        bullseye_debs=$cache/bullseye-runtime-$arch-$root_key.tar.gz
        fetch bullseye "$bullseye_debs" "$(join "${runtime[@]}")"
        work=$(mktemp -d "$cache/make-XXXXXX")
        if [ "$arch" = amd64 ]; then
            # A whole system, installed from the tarball alone.
            debootstrap --variant=minbase --include="$(join "${runtime[@]}")" --unpack-tarball="$bullseye_debs" \
                bullseye "$work" "$mirror" >"$cache/bullseye-root-$arch.log" 2>&1 ||
                fail "debootstrap could not install bullseye from $bullseye_debs; see $cache/bullseye-root-$arch.log"
            # Never the network from inside: apt installs local packages only.
            rm -f "$work/etc/apt/sources.list"
        else
            # Only what the tests' programs load, for qemu's -L.
            unpack_debs "$bullseye_debs" "$work"
            relative_links "$work"
        fi
        finish "$work" "$dir"
    fi
    ;;
*) fail "no such thing to make: $what (sysroot, root or key)" ;;
esac
echo "$dir"
