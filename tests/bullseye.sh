#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a program of the portable Linux build on Debian 11: in a chroot of
# ROOT where the program is of this machine's architecture (ROOT is then a
# whole Debian 11 system, and the project's folder is seen inside at the same
# path), else under qemu-user with ROOT as the root its libraries, fonts and
# configuration come from. The environment passes through, DISPLAY with it:
# an X server of this machine serves the chroot too, through its abstract
# socket.
# Usage: bullseye.sh ROOT PROGRAM [ARG...]   (the chroot needs root)
set -euo pipefail
root=$(realpath "${1:?usage: bullseye.sh ROOT PROGRAM [ARG...]}")
program=$(realpath "${2:?usage: bullseye.sh ROOT PROGRAM [ARG...]}")
shift 2
project=$(cd "$(dirname "$0")/.." && pwd)

case $(file -bL "$program") in
*x86-64*) native=x86_64 ;;
*aarch64*) native=aarch64 ;;
*)
    echo "bullseye: $program is no x86-64 or arm64 program" >&2
    exit 1
    ;;
esac

if [ "$native" != "$(uname -m)" ]; then
    exec "qemu-$native" -L "$root" "$program" "$@"
fi

[ "$(id -u)" -eq 0 ] || { echo "bullseye: a chroot needs root" >&2; exit 1; }
# A mount namespace of its own: the project's folder and /proc appear in the
# root for this run alone, and go with it.
if [ -z "${VORNIK_IN_NAMESPACE:-}" ]; then
    VORNIK_IN_NAMESPACE=1 exec unshare --mount --propagation private "$0" "$root" "$program" "$@"
fi
unset VORNIK_IN_NAMESPACE
mkdir -p "$root$project"
mount --bind "$project" "$root$project"
mount -t proc proc "$root/proc"
exec chroot "$root" "$program" "$@"
