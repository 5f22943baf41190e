#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks that each program given runs on every Linux desktop the portable
# build is for (glibc 2.28 and later, x86_64 and arm64): it asks for no
# glibc symbol version newer than 2.28, no version of libstdc++ (GLIBCXX,
# CXXABI: that library is linked in), no libgcc_s version newer than GCC 8's,
# no libxkbcommon or zlib version newer than Debian 10's, no run path, and
# only libraries every X11 desktop there has. Any program beyond that fails
# the check with one line naming what it needs. (Xlib, xcb, fontconfig and
# FreeType version no symbols; what the program takes of them is shown only by
# running it on Debian 11.)
# Usage: check-linux-portable.sh PROGRAM...
set -euo pipefail
[ $# -gt 0 ] || { echo "usage: check-linux-portable.sh PROGRAM..." >&2; exit 1; }

# glibc's own libraries, libgcc_s, and Xlib, xcb with the xcb-util family,
# xkbcommon, fontconfig, FreeType, zlib, expat and D-Bus.
allowed='^(libc\.so\.6|libm\.so\.6|libpthread\.so\.0|libdl\.so\.2|librt\.so\.1|ld-linux-x86-64\.so\.2|ld-linux-aarch64\.so\.1|libgcc_s\.so\.1|libX11\.so\.6|libX11-xcb\.so\.1|libxcb(-[a-z0-9]+)*\.so\.[0-9]+|libxkbcommon\.so\.0|libxkbcommon-x11\.so\.0|libfontconfig\.so\.1|libfreetype\.so\.6|libz\.so\.1|libexpat\.so\.1|libdbus-1\.so\.3)$'

# Whether version A (dotted numbers) is newer than B.
newer() {
    [ "$1" != "$2" ] && [ "$(printf '%s\n%s\n' "$1" "$2" | sort -V | tail -n 1)" = "$1" ]
}

status=0
for program in "$@"; do
    beyond=()
    headers=$(readelf -d -W "$program" 2>&1) || {
        echo "check-linux-portable: $program is no ELF program: $headers" >&2
        status=1
        continue
    }
    while read -r library; do
        [[ $library =~ $allowed ]] || beyond+=("library $library")
    done < <(sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p' <<<"$headers")
    if grep -qE '\((RPATH|RUNPATH)\)' <<<"$headers"; then
        beyond+=("a run path")
    fi
    # Undefined dynamic symbols with their versions, as "name@VERSION".
    while read -r symbol; do
        name=${symbol%%@*}
        version=${symbol##*@}
        case $version in
        GLIBC_PRIVATE) beyond+=("$name@$version") ;;
        GLIBC_*) ! newer "${version#GLIBC_}" 2.28 || beyond+=("$name@$version") ;;
        GCC_*) ! newer "${version#GCC_}" 7.0.0 || beyond+=("$name@$version") ;;
        GLIBCXX_* | CXXABI_*) beyond+=("$name@$version") ;;
        # Debian 10's libxkbcommon (0.8.2) and zlib (1.2.11), the oldest.
        V_*) ! newer "${version#V_}" 0.8.2 || beyond+=("$name@$version") ;;
        ZLIB_*) ! newer "${version#ZLIB_}" 1.2.11 || beyond+=("$name@$version") ;;
        esac
    done < <(readelf --dyn-syms -W "$program" | awk '$7 == "UND" && $8 ~ /@/ { print $8 }')
    if [ ${#beyond[@]} -gt 0 ]; then
        echo "check-linux-portable: $(basename "$program") needs what Kylin V10 and UOS 20 may lack: ${beyond[*]}" >&2
        status=1
    fi
done
exit $status
