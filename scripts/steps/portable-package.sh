#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Packs the portable Linux program of a build folder (linux-amd64 or
# linux-arm64) twice, into OUT_DIR:
#   vornik-<version>-linux-<arch>.tar.xz   one folder that runs from anywhere
#       without root: the program, LICENSE.txt, THIRD-PARTY-NOTICES.txt, the
#       user guide in both languages (doc/using.zh_CN.html, doc/using.html),
#       the menu entry and icons, and add-to-menu.sh, which adds them to the
#       user's own menu;
#   org.vornik.vornik_<version>_<arch>.deb   for apt on Kylin, UOS and deepin:
#       the UOS application layout (/opt/apps/<appid>/ with files/, the
#       guides in files/doc/, entries/ and info), and the same entry and
#       icons linked where Kylin's menu and
#       every other freedesktop menu read them. One desktop file name in both
#       places, so a menu that reads both shows one entry.
# Usage: portable-package.sh BUILD_DIR amd64|arm64 SYSROOT OUT_DIR VERSION
# SYSROOT is the Debian 11 sysroot the program was built against, whose
# symbols files give the packages' dependencies; VERSION is what the
# packages say they hold (the checks of the apt repository publish a later
# one than the program's).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh
usage="usage: portable-package.sh BUILD_DIR amd64|arm64 SYSROOT OUT_DIR VERSION"
build=${1:?$usage}
arch=${2:?$usage}
sysroot=${3:?$usage}
out=${4:?$usage}
version=${5:?$usage}
appid=org.vornik.vornik
program=$build/window/vornik
for file in "$program" "$build/LICENSE.txt" "$build/THIRD-PARTY-NOTICES.txt" "$build/doc/using.zh_CN.html" \
    "$build/doc/using.html"; do
    [ -f "$file" ] || fail "$file is missing; build the linux-$arch preset first"
done
# The commit's time for every file, so that a commit packs the same bytes.
date=$(source_date)
[ -n "$date" ] || fail "the source names no commit time"

# Its dependencies: each library's package under the names of the oldest
# systems, with the minimum version its symbols need (the portable policy).
depends_line=$(python3 scripts/steps/portable-policy.py packaging/linux-portable/policy.txt depends "$sysroot" "$program") ||
    fail "the program is outside the portable policy (above)"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# What both hold: the program without its symbols or the compiler's note,
# the texts, the entry and the icons.
files=$scratch/files
mkdir -p "$files/icons"
llvm-objcopy-14 --strip-all --remove-section=.comment "$program" "$files/vornik"
chmod 755 "$files/vornik"
cp "$build/LICENSE.txt" "$build/THIRD-PARTY-NOTICES.txt" "$files/"
mkdir -p "$files/doc"
cp "$build/doc/using.zh_CN.html" "$build/doc/using.html" "$files/doc/"
for png in "$build"/packaging/icons/*.png; do
    cp "$png" "$files/icons/"
done
entry() {
    sed -e "s|^Exec=.*|Exec=$1|" -e "s|^Icon=.*|Icon=$appid|" packaging/org.vornik.Vornik.desktop
}

# The folder.
folder=vornik-$version-linux-$arch
mkdir -p "$scratch/tar/$folder"
cp -r "$files/." "$scratch/tar/$folder/"
entry vornik >"$scratch/tar/$folder/$appid.desktop"
install -m 755 packaging/linux-portable/add-to-menu.sh "$scratch/tar/$folder/add-to-menu.sh"
scripts/steps/reproducible-tar.sh "$date" "$scratch/tar" "$folder" >"$out/$folder.tar.xz" || fail "packing $folder.tar.xz failed"

# The package.
root=$scratch/deb
app=/opt/apps/$appid
mkdir -p "$root$app/files/bin" "$root$app/entries/applications" "$root/usr/share/applications" "$root/DEBIAN"
cp "$files/vornik" "$root$app/files/bin/"
cp -r "$files/LICENSE.txt" "$files/THIRD-PARTY-NOTICES.txt" "$files/doc" "$root$app/files/"
entry "$app/files/bin/vornik" >"$root$app/entries/applications/$appid.desktop"
ln -s "$app/entries/applications/$appid.desktop" "$root/usr/share/applications/$appid.desktop"
for png in "$files"/icons/*.png; do
    size=$(basename "$png" .png)x$(basename "$png" .png)
    mkdir -p "$root$app/entries/icons/hicolor/$size/apps" "$root/usr/share/icons/hicolor/$size/apps"
    cp "$png" "$root$app/entries/icons/hicolor/$size/apps/$appid.png"
    ln -s "$app/entries/icons/hicolor/$size/apps/$appid.png" "$root/usr/share/icons/hicolor/$size/apps/$appid.png"
done
cat >"$root$app/info" <<JSON
{
    "appid": "$appid",
    "name": "Vornik",
    "version": "$version",
    "arch": ["$arch"],
    "permissions": {
        "autostart": false,
        "notification": false,
        "trayicon": false,
        "clipboard": true,
        "account": false,
        "bluetooth": false,
        "camera": false,
        "audio_record": false,
        "installed_apps": false
    }
}
JSON
# The Debian 12 package (vornik) is the same program under another name and
# menu entry: one or the other, never both in one menu.
cat >"$root/DEBIAN/control" <<CONTROL
Package: $appid
Version: $version
Architecture: $arch
Maintainer: The Vornik developers <maintainers@users.noreply.c-seed-7933854b.example>
Installed-Size: $(du -sk --apparent-size "$root/opt" | cut -f1)
Depends: $depends_line
Recommends: fonts-noto-cjk | fonts-wqy-microhei | fonts-wqy-zenhei
Conflicts: vornik
Section: electronics
Priority: optional
Description: electrical load calculator (Vornik)
 From the installed capacity, demand factor, power factor and simultaneity
 factor of a load on a single- or three-phase supply, Vornik computes its
 active power, current, reactive power and apparent power. This build runs
 on Kylin V10, UOS 20, deepin 20 and every x86_64 or arm64 Linux desktop with
 glibc 2.28 or later and X11 (or XWayland); Qt is linked in.
CONTROL
# The same bytes whatever the umask and the clock: modes and times set,
# owners root, xz on one thread (its threaded mode writes other blocks).
find "$root" -type d -exec chmod 755 {} +
find "$root" -type f -exec chmod 644 {} +
chmod 755 "$root$app/files/bin/vornik"
find "$root" -exec touch -h -d "@$date" {} +
SOURCE_DATE_EPOCH=$date dpkg-deb --root-owner-group -Zxz --threads-max=1 --build "$root" \
    "$out/${appid}_${version}_$arch.deb" >/dev/null || fail "dpkg-deb could not build the package"
echo "portable-package: $out/$folder.tar.xz and $out/${appid}_${version}_$arch.deb"
