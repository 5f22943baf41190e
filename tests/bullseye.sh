#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a program of the portable Linux build on Debian 11 (CTest's emulator
# for the linux-amd64 and linux-arm64 presets, and scripts/checks/portable-packages.sh).
# Usage: bullseye.sh [--own-network] [--more-users] ROOT PROGRAM [ARG...]
# Where the program is of this machine's architecture, it runs in a chroot
# of ROOT (a whole Debian 11 system, scripts/steps/bullseye-root.sh) in namespaces
# of its own: a mount namespace in which the project's folder (at the same
# path), /proc and /dev appear in the root for this run alone, and, for a
# user other than root, a user namespace in which that user is root, so no
# root is needed. Otherwise it runs under qemu-user with ROOT as the root its
# libraries, fonts and configuration come from. The environment passes
# through, DISPLAY with it: an X server of this machine serves the chroot
# through its abstract socket.
#   --own-network  a network namespace of its own too: an X server started
#                  inside then has abstract sockets no display of this
#                  machine's can meet
#   --more-users   users besides root inside (the subordinate ids of
#                  /etc/subuid); what they leave in ROOT is given back to
#                  root when the program ends, so whoever runs this can
#                  remove ROOT
set -euo pipefail
namespaces=(--mount --propagation private --pid --fork)
more_users=
while [ $# -gt 0 ]; do
    case $1 in
    --own-network) namespaces+=(--net) ;;
    --more-users) more_users=1 ;;
    *) break ;;
    esac
    shift
done
root=$(realpath "${1:?usage: bullseye.sh [--own-network] [--more-users] ROOT PROGRAM [ARG...]}")
program=${2:?usage: bullseye.sh [--own-network] [--more-users] ROOT PROGRAM [ARG...]}
shift 2
project=$(cd "$(dirname "$0")/.." && pwd)

if [ -z "${VORNIK_IN_NAMESPACE:-}" ]; then
    program=$(realpath -s "$program")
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
    if [ "$(id -u)" -ne 0 ]; then
        namespaces+=(--user --map-root-user)
        if [ -n "$more_users" ]; then
            grep -q "^$(id -un):" /etc/subuid 2>/dev/null || {
                echo "bullseye: $(id -un) has no subordinate user ids in /etc/subuid, which --more-users needs" >&2
                exit 1
            }
            namespaces+=(--map-auto)
        fi
    fi
    VORNIK_IN_NAMESPACE=chroot${more_users:+-more-users} exec unshare "${namespaces[@]}" "$0" "$root" "$program" "$@"
fi

[ "$VORNIK_IN_NAMESPACE" = chroot ] && more_users= || more_users=1
unset VORNIK_IN_NAMESPACE
mkdir -p "$root$project"
mount --bind "$project" "$root$project"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
if [ -z "$more_users" ]; then
    exec chroot "$root" "$program" "$@"
fi
status=0
chroot "$root" "$program" "$@" || status=$?
umount -l "$root/dev" "$root$project" "$root/proc"
chown -hR 0:0 "$root"
exit $status
