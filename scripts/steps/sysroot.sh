#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Unpacks the old Linux the portable program is built against, for amd64 or arm64, from packages fetched before (a fill of the release's cache).
# Usage: sysroot.sh amd64|arm64 DEBS_DIR... PARTIAL WORK
# Every package of the folders (fetch-debs.sh; which ones:
# packaging/linux-portable/sysroot.txt) unpacked into PARTIAL without
# maintainer scripts and without the network: Debian 11 (glibc 2.31) with
# the development files of the X11, font and D-Bus libraries, and Debian
# 12's libstdc++ and libgcc. Each package's symbols and shlibs files lie in
# var/lib/dpkg/info, for the portable policy's dependencies; absolute links
# become relative, so that they stay inside the tree once used through
# --sysroot.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/../lib.sh"
usage="usage: sysroot.sh amd64|arm64 DEBS_DIR... PARTIAL WORK"
[ $# -ge 4 ] || fail "$usage"
arch=$1
case $arch in
amd64) triple=x86_64-linux-gnu ;;
arm64) triple=aarch64-linux-gnu ;;
*) fail "no such architecture: $arch (amd64 or arm64)" ;;
esac
debs=("${@:2:$#-3}")
partial=${*: -2:1}
work=${*: -1}
mkdir -p "$partial/var/lib/dpkg/info"
for folder in "${debs[@]}"; do
    for deb in "$folder"/*.deb; do
        dpkg-deb -x "$deb" "$partial"
        package=$(dpkg-deb -f "$deb" Package)
        rm -rf "$work/control"
        dpkg-deb -e "$deb" "$work/control"
        for file in symbols shlibs; do
            [ ! -f "$work/control/$file" ] || cp "$work/control/$file" "$partial/var/lib/dpkg/info/$package.$file"
        done
    done
done
while IFS= read -r -d '' link; do
    target=$(readlink "$link")
    case $target in
    /*) ln -sfn "$(realpath -m --relative-to="$(dirname "$link")" "$partial$target")" "$link" ;;
    esac
done < <(find "$partial" -type l -print0)
[ -f "$partial/usr/lib/gcc/$triple/12/libstdc++.a" ] || fail "no GCC 12 libstdc++.a in the sysroot"
echo "sysroot: $partial"
