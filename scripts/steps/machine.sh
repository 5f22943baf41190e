#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes this machine ready for a kind of build: the Debian packages it needs, installed when missing (as root or through sudo, apt-get alone).
# Usage: machine.sh --deb-src|--no-deb-src KIND...   (build, test, windows, linux-portable, release)
# --deb-src adds the deb-src lines Qt's source is fetched through, where
# the build has no source archive's Qt.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh
case ${1:-} in
--deb-src | --no-deb-src) deb_src=$1 ;;
*) fail "usage: machine.sh --deb-src|--no-deb-src KIND..." ;;
esac
shift
ensure_packages_for "$@" || fail "could not install the Debian packages for $*"
[ "$deb_src" = --no-deb-src ] || ensure_deb_src || fail "could not add the deb-src lines"
echo "machine: ready for $*"
