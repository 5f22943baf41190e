#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the Debian 12 package (run by scripts/test.sh).
# Usage: scripts/checks/debian-package.sh BUILD_DIR
# The package that cpack made in BUILD_DIR: the files a desktop needs are
# inside, the dependencies name the Qt libraries the program links as well
# as what Qt loads at run time, lintian finds no error, no warning and no
# missing hardening, and both manual pages open with man.
set -euo pipefail
build=${1:?usage: debian-package.sh BUILD_DIR}
shopt -s nullglob
debs=("$build"/vornik_*.deb)
if [ ${#debs[@]} -ne 1 ]; then
    echo "debian-package: expected one vornik_*.deb in $build, found ${#debs[@]}" >&2
    exit 1
fi
deb=${debs[0]}
contents=$(dpkg-deb -c "$deb")
depends=$(dpkg-deb -f "$deb" Depends)
# One package name a line, alternatives included, versions dropped.
names=$(tr ',|' '\n' <<<"$depends" | sed 's/(.*//; s/[[:space:]]//g')
status=0
for file in ./usr/bin/vornik \
    ./usr/share/applications/org.vornik.Vornik.desktop \
    ./usr/share/icons/hicolor/scalable/apps/org.vornik.Vornik.svg \
    ./usr/share/metainfo/org.vornik.Vornik.metainfo.xml \
    ./usr/share/doc/vornik/copyright \
    ./usr/share/doc/vornik/changelog.gz \
    ./usr/share/doc/vornik/using.zh_CN.html \
    ./usr/share/doc/vornik/using.html \
    ./usr/share/man/man1/vornik.1.gz \
    ./usr/share/man/zh_CN/man1/vornik.1.gz; do
    if ! grep -q " $file\$" <<<"$contents"; then
        echo "debian-package: $file is missing from $deb" >&2
        status=1
    fi
done
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 \
    qt6-qpa-plugins qt6-translations-l10n fonts-wqy-microhei; do
    if ! grep -qxF "$package" <<<"$names"; then
        echo "debian-package: Depends lacks $package: $depends" >&2
        status=1
    fi
done
# Errors and warnings, and of the informational tags those that say a
# hardening flag or a stripped section is missing.
tags=$(lintian --allow-root --info "$deb" 2>&1 | grep -v 'running with root privileges' || true)
if grep -E '^(E|W): |hardening-no-|binary-has-unneeded-section' <<<"$tags" >&2; then
    echo "debian-package: lintian rejects $deb (above)" >&2
    status=1
fi

unpacked=$(mktemp -d)
trap 'rm -rf "$unpacked"' EXIT
dpkg-deb -x "$deb" "$unpacked"
for language in en zh_CN; do
    page=$(LC_ALL=C.UTF-8 MANPATH=$unpacked/usr/share/man man -L "$language" -P cat vornik 2>&1 || true)
    case $language in
    en) want='vornik - electrical load calculator' ;;
    zh_CN) want='vornik - 电气负荷计算' ;;
    esac
    if ! grep -qF "$want" <<<"$page"; then
        echo "debian-package: man -L $language vornik does not show its page: ${page:0:200}" >&2
        status=1
    fi
done

if [ $status -eq 0 ]; then
    echo "debian-package: $(basename "$deb") holds the program, menu entry, icon, metainfo, copyright, changelog and manual pages; lintian accepts it; Depends: $depends"
fi
exit $status
