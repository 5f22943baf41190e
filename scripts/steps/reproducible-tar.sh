#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes DIR/NAME to stdout as a .tar.xz that holds the same bytes wherever
# and whenever it is made from the same files: names in sorted order, every
# time set to the given one (seconds since 1970), owner and group 0 by
# number, modes rw-r--r-- (rwxr-xr-x for folders and programs) whatever the
# umask, no access or change times, and xz on one thread (its threaded mode
# writes other blocks).
# Usage: reproducible-tar.sh EPOCH DIR NAME >ARCHIVE.tar.xz
set -euo pipefail
epoch=${1:?usage: reproducible-tar.sh EPOCH DIR NAME}
dir=${2:?usage: reproducible-tar.sh EPOCH DIR NAME}
name=${3:?usage: reproducible-tar.sh EPOCH DIR NAME}
tar -C "$dir" --sort=name --mtime="@$epoch" --owner=0 --group=0 --numeric-owner \
    --mode=u+rwX,go=rX --format=posix --pax-option=exthdr.name=%d/PaxHeaders/%f,delete=atime,delete=ctime \
    -cf - "$name" | xz -6 -T1
