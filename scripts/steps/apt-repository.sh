#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes an apt repository of the portable packages (run by scripts/linux-portable.sh).
# Usage: apt-repository.sh OUT_DIR SUITE PACKAGE.deb...
# OUT_DIR gets pool/main/ with the packages, and dists/SUITE/ with
# main/binary-amd64/ and main/binary-arm64/, each with Packages and
# Packages.xz, also under by-hash/SHA256/ by their SHA-256 (Acquire-By-Hash:
# a client that updates while a newer repository is copied into place
# still gets the indices its Release names), and a Release dated by
# SOURCE_DATE_EPOCH: the same packages give the same repository.
# scripts/sign-release.sh adds InRelease. One suite holds packages that may
# be installed together.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/../lib.sh"
usage="usage: apt-repository.sh OUT_DIR SUITE PACKAGE.deb..."
out=${1:?$usage}
suite=${2:?$usage}
shift 2
[ $# -gt 0 ] || fail "$usage"
date=${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH is not set}
architectures=(amd64 arm64)
rm -rf "$out"
mkdir -p "$out/pool/main"
cp "$@" "$out/pool/main/"
cd "$out"
for arch in "${architectures[@]}"; do
    list=dists/$suite/main/binary-$arch
    mkdir -p "$list"
    dpkg-scanpackages --arch "$arch" pool /dev/null 2>/dev/null >"$list/Packages" ||
        fail "dpkg-scanpackages could not read the packages"
    grep -q '^Package: ' "$list/Packages" || fail "no package for $arch"
    xz -6 -T1 -c "$list/Packages" >"$list/Packages.xz"
    mkdir -p "$list/by-hash/SHA256"
    for index in Packages Packages.xz; do
        cp "$list/$index" "$list/by-hash/SHA256/$(sha256sum <"$list/$index" | cut -d' ' -f1)"
    done
done
# The checksums of every index, as apt checks them against the Release file
# that the signatures cover.
{
    echo "Origin: Vornik"
    echo "Label: Vornik"
    echo "Suite: $suite"
    echo "Codename: $suite"
    echo "Date: $(LC_ALL=C date -u -R -d "@$date")"
    echo "Architectures: ${architectures[*]}"
    echo "Components: main"
    echo "Acquire-By-Hash: yes"
    echo "Description: Vornik for Kylin, UOS, deepin and Linux desktops with glibc 2.28 or later"
    echo "SHA256:"
    (cd "dists/$suite" && find main -type f ! -path '*/by-hash/*' | LC_ALL=C sort | while IFS= read -r index; do
        printf ' %s %16s %s\n' "$(sha256sum <"$index" | cut -d' ' -f1)" "$(stat -c %s "$index")" "$index"
    done)
} >"dists/$suite/Release"
find . -type d -exec chmod 755 {} +
find . -type f -exec chmod 644 {} +
find . -exec touch -h -d "@$date" {} +
echo "apt-repository: $out, suite $suite"
