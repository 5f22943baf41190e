#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the Debian 11 system the portable program's tests run in, for amd64 or arm64 (a fill of the release's cache).
# Usage: bullseye-root.sh amd64|arm64 minbase|extract LIBRARY[,LIBRARY...] PARTIAL WORK
# minbase: a whole Debian 11 system (glibc 2.31, none of Debian 12's
# libraries) for tests/bullseye.sh to run programs in, as root of a user
# namespace; extract: the same packages unpacked, for qemu-aarch64 -L (no
# maintainer script can run on this machine). Either holds the libraries
# given (the portable policy's, their Debian 11 names), Xvfb, fontconfig,
# Chinese fonts and the tools the tests type with. Made with mmdebstrap (in
# a user namespace when not run as root) into a tarball in WORK and unpacked
# into PARTIAL; every file is owned by whoever runs this, so the folder can
# be copied and removed without root.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/../lib.sh"
usage="usage: bullseye-root.sh amd64|arm64 minbase|extract LIBRARY[,LIBRARY...] PARTIAL WORK"
arch=${1:?$usage}
variant=${2:?$usage}
libraries=${3:?$usage}
partial=${4:?$usage}
work=${5:?$usage}
tools=xvfb,xauth,x11-utils,xdotool,xclip,xz-utils,fontconfig,fonts-wqy-microhei,fonts-noto-cjk
mode=root
[ "$(id -u)" -eq 0 ] || mode=unshare
echo "bullseye-root: making Debian 11 for $arch with mmdebstrap" >&2
if ! mmdebstrap --mode="$mode" --variant="$variant" --architectures="$arch" --include="$libraries,$tools" \
    bullseye "$work/root.tar" http://deb.debian.org/debian >"$work/mmdebstrap.log" 2>&1; then
    fail "mmdebstrap failed: $(grep -m 1 -E '^E:' "$work/mmdebstrap.log" || tail -n 1 "$work/mmdebstrap.log") (log: $work/mmdebstrap.log)"
fi
# Owned by whoever unpacks it: inside the tests' user namespace that is
# root. Device nodes cannot be made there; the tests bind /dev.
tar -xf "$work/root.tar" -C "$partial" --no-same-owner --same-permissions --exclude='./dev/*'
chmod 755 "$partial"
echo "bullseye-root: $partial"
