#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian 11 system the portable program's tests run in, for amd64 or arm64.
# Usage: bullseye-root.sh amd64|arm64
# Prints a folder: on amd64 a whole Debian 11 system (glibc 2.31, none of
# Debian 12's libraries) for tests/bullseye.sh to run programs in, as root
# of a user namespace; on arm64 the same packages unpacked, for
# qemu-aarch64 -L. Both hold the libraries of the portable policy (the
# packages' Debian 11 names), Xvfb, fontconfig, Chinese fonts and the tools
# the tests type with. Every file is owned by whoever runs this, so the
# folder can be copied and removed without root.
# Made once with mmdebstrap (in a user namespace when not run as root) into
# a tarball, and unpacked from it into the cache.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/helpers/cache.sh
source "$here/cache.sh"
project=$(cd "$here/../.." && pwd)

arch=${1:?usage: bullseye-root.sh amd64|arm64}
case $arch in
amd64) variant=minbase ;;
arm64) variant=extract ;; # no maintainer script can run on this machine
*)
    echo "bullseye-root: no such architecture: $arch (amd64 or arm64)" >&2
    exit 1
    ;;
esac

mapfile -t libraries < <(python3 "$here/portable-policy.py" "$project/packaging/linux-portable/policy.txt" packages)
[ ${#libraries[@]} -gt 0 ] || {
    echo "bullseye-root: the portable policy names no packages" >&2
    exit 1
}
tools=(xvfb xauth x11-utils xdotool xclip xz-utils fontconfig fonts-wqy-microhei fonts-noto-cjk)
packages=$(IFS=,; echo "${libraries[*]},${tools[*]}")

make_root() {
    local partial=$1 work=$2 mode=root
    [ "$(id -u)" -eq 0 ] || mode=unshare
    echo "bullseye-root: making Debian 11 for $arch with mmdebstrap" >&2
    if ! mmdebstrap --mode="$mode" --variant="$variant" --architectures="$arch" --include="$packages" \
        bullseye "$work/root.tar" http://deb.debian.org/debian >"$work/mmdebstrap.log" 2>&1; then
        echo "bullseye-root: mmdebstrap failed: $(grep -m 1 -E '^E:' "$work/mmdebstrap.log" || tail -n 1 "$work/mmdebstrap.log") (log: $work/mmdebstrap.log)" >&2
        return 1
    fi
    # Owned by whoever unpacks it: inside the tests' user namespace that is
    # root. Device nodes cannot be made there; the tests bind /dev.
    tar -xf "$work/root.tar" -C "$partial" --no-same-owner --same-permissions --exclude='./dev/*'
    chmod 755 "$partial"
}
if [ "${2:-}" = --fill ]; then
    make_root "$3" "$4"
    exit
fi
inputs=$(echo "Debian 11 for $arch, $variant, with $packages, made by:"
    commands_of make_root)
cache_fill "bullseye-root-$arch" "$inputs" "$0" "$arch" --fill || exit 1
echo "$cache_entry"
