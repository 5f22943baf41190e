#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Downloads Debian packages of one suite and architecture, with all they depend on or alone (a fill of the release's cache).
# Usage: fetch-debs.sh SUITE ARCH with-depends|alone PACKAGE[,PACKAGE...] PARTIAL WORK
# Writes the .debs and their SHA256SUMS into PARTIAL, with an apt of its own
# in WORK: no root, and nothing of this machine's apt is touched. Kept in
# the cache, they rebuild the sysroot even once Debian's archive no longer
# serves the suite.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/../lib.sh"
usage="usage: fetch-debs.sh SUITE ARCH with-depends|alone PACKAGE[,PACKAGE...] PARTIAL WORK"
suite=${1:?$usage}
arch=${2:?$usage}
closure=${3:?$usage}
wanted=${4:?$usage}
partial=$(realpath "${5:?$usage}")
work=$(realpath "${6:?$usage}")
mirror=http://deb.debian.org/debian
apt=$work/apt
log=$work/fetch.log
mkdir -p "$apt/etc/apt/apt.conf.d" "$apt/etc/apt/preferences.d" "$apt/etc/apt/sources.list.d" \
    "$apt/var/lib/apt/lists/partial" "$apt/var/cache/apt/archives/partial" "$apt/var/lib/dpkg"
: >"$apt/var/lib/dpkg/status"
echo "deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror $suite main" >"$apt/etc/apt/sources.list"
options=(-q -o "Dir=$apt" -o "Dir::State::status=$apt/var/lib/dpkg/status" -o "APT::Architecture=$arch"
    -o "APT::Architectures::=$arch" -o Debug::NoLocking=true -o Acquire::Languages=none
    -o APT::Install-Recommends=false -o "APT::Sandbox::User=$(id -un)")
echo "fetch-debs: fetching Debian $suite packages for $arch" >&2
apt-get "${options[@]}" update >"$log" 2>&1 || fail "apt could not read $mirror $suite (does it still serve it?); see $log"
IFS=, read -ra list <<<"$wanted"
case $closure in
with-depends)
    apt-get "${options[@]}" install --download-only -y "${list[@]}" >>"$log" 2>&1 &&
        mv "$apt"/var/cache/apt/archives/*.deb "$partial/"
    ;;
alone) (cd "$partial" && apt-get "${options[@]}" download "${list[@]}" >>"$log" 2>&1) ;;
*) fail "$usage" ;;
esac || fail "could not fetch $suite's $wanted for $arch; see $log"
(cd "$partial" && sha256sum -- *.deb >SHA256SUMS)
echo "fetch-debs: $partial"
