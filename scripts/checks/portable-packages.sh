#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Tries the portable packages as users would (the portable Linux release's checks).
# Usage: scripts/checks/portable-packages.sh PACKAGES_DIR ROOT_AMD64 ROOT_ARM64 SYSROOT_AMD64 SYSROOT_ARM64
# The roots are the Debian 11 systems the tests run in (a whole one for
# amd64, its packages unpacked for arm64; scripts/steps/bullseye-root.sh),
# the sysroots those the programs were built against
# (scripts/steps/sysroot.sh).
# Types into the window through the X server (type_into_window.sh):
#  - every program in them passes the portable policy;
#  - in a fresh Debian 11 system (amd64, glibc 2.31, none of Debian 12's
#    libraries; tests/bullseye.sh, no root needed): apt installs the .deb in
#    place of the Debian 12 package of the same program (one menu entry,
#    never two), the program started by its menu entry's Exec line, in a
#    session that asks for Wayland as some UOS laptops do and offers X11
#    through XWayland, computes 100 kW single-phase (80.000, 427.807, 49.580,
#    94.118); a user without root unpacks the tarball, adds it to the menu
#    and starts it from there; apt removes the package whole;
#  - on this machine with fcitx5 running, pinyin active and the program told
#    to use it, digits, the point and the minus reach the box;
#  - the arm64 tarball's program computes under qemu-aarch64.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh
usage="usage: portable-packages.sh PACKAGES_DIR ROOT_AMD64 ROOT_ARM64 SYSROOT_AMD64 SYSROOT_ARM64"
dir=$(realpath "${1:?$usage}")
declare -A roots=([amd64]=$(realpath "${2:?$usage}") [arm64]=$(realpath "${3:?$usage}"))
declare -A sysroots=([amd64]=$(realpath "${4:?$usage}") [arm64]=$(realpath "${5:?$usage}"))
shopt -s nullglob
debs=("$dir"/org.vornik.vornik_*_amd64.deb)
tars=("$dir"/vornik-*-linux-amd64.tar.xz)
arm_tars=("$dir"/vornik-*-linux-arm64.tar.xz)
if [ ${#debs[@]} -ne 1 ] || [ ${#tars[@]} -ne 1 ] || [ ${#arm_tars[@]} -ne 1 ]; then
    fail "$dir lacks the amd64 package or one of the two tarballs"
fi
make_scratch

# Every program in every package.
for package in "$dir"/*.deb "$dir"/*.tar.xz; do
    mkdir -p "$scratch/unpacked"
    case $package in
    *.deb) dpkg-deb -x "$package" "$scratch/unpacked" ;;
    *) tar -xJf "$package" -C "$scratch/unpacked" ;;
    esac
    case $package in
    *amd64*) arch=amd64 ;;
    *) arch=arm64 ;;
    esac
    while IFS= read -r -d '' program; do
        python3 scripts/steps/portable-policy.py packaging/linux-portable/policy.txt check "${sysroots[$arch]}" "$program" ||
            fail "$(basename "$package") holds a program that needs more"
    done < <(find "$scratch/unpacked" -type f -name vornik -print0)
    rm -rf "$scratch/unpacked"
done

# The user guide in both languages, in the application's folder of the
# package and in the tarball's folder.
deb_files=$(dpkg-deb -c "${debs[0]}")
tar_files=$(tar -tJf "${tars[0]}")
for guide in using.zh_CN.html using.html; do
    grep -q "/opt/apps/org.vornik.vornik/files/doc/$guide\$" <<<"$deb_files" ||
        fail "$(basename "${debs[0]}") holds no files/doc/$guide"
    grep -q "/doc/$guide\$" <<<"$tar_files" || fail "$(basename "${tars[0]}") holds no doc/$guide"
done

# Debian 11, fresh: a copy of the pristine root.
root=$scratch/bullseye
cp -a "${roots[amd64]}" "$root"
# Readable and runnable by the user inside, whatever the umask here.
install -m 644 "${debs[0]}" "${tars[0]}" "$root/tmp/"
install -m 755 tests/type_into_window.sh "$root/tmp/"
echo "$END_TO_END_RESULT" >"$root/tmp/expected"
deb=/tmp/$(basename "${debs[0]}")
tarball=/tmp/$(basename "${tars[0]}")
# A network namespace of its own too: the chroot's X server then has its own
# abstract sockets, and no display number of this machine's can meet it.
if ! tests/bullseye.sh --own-network --more-users "$root" /bin/bash -s "$deb" "$tarball" "$END_TO_END_INPUT" \
    >"$scratch/chroot.log" 2>&1 <<'INSIDE'; then
set -euo pipefail
# A Debian system's own umask, whatever the caller's.
umask 022
deb=$1
tarball=$2
input=$3
expected=$(cat /tmp/expected)
check() {
    local got
    got=$(printf '%s' "$2" | paste -sd' ')
    [ "$got" = "$3" ] || { echo "FAILED: $1: got '$got', want '$3'"; exit 1; }
    echo "ok: $1: $got"
}
export LANG=C.UTF-8
# The Debian 12 package of the same program stands in as an empty package of
# its name: apt takes it away for this one.
mkdir -p /tmp/stand-in/DEBIAN
printf 'Package: vornik\nVersion: 0.1.0\nArchitecture: all\nMaintainer: test <test@example.org>\nDescription: stand-in\n' \
    >/tmp/stand-in/DEBIAN/control
dpkg-deb --build /tmp/stand-in /tmp/vornik-stand-in.deb >/dev/null
dpkg -i /tmp/vornik-stand-in.deb >/dev/null
DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "$deb"
if dpkg-query -W -f='${Status}' vornik 2>/dev/null | grep -q 'install ok installed'; then
    echo "FAILED: the Debian 12 package stayed installed beside this one"
    exit 1
fi
echo "ok: apt replaces the Debian 12 package with this one"
entry=/usr/share/applications/org.vornik.vornik.desktop
command=$(sed -n 's/^Exec=//p' "$entry")
[ -x "$command" ] || { echo "FAILED: the menu entry's Exec line $command is no program"; exit 1; }
# -noreset, as in start_xvfb: without it a program connecting while the last
# xdotool leaves was dropped, one start in ten. Nothing of this project's
# but the typing runs in here, so Xvfb is waited for by hand.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>/tmp/display 2>/tmp/xvfb.log &
trap 'kill $!' EXIT
timeout 10 sh -c 'while [ ! -s /tmp/display ]; do sleep 0.1; done'
export DISPLAY=:$(head -n 1 /tmp/display)
check "the package's menu entry, Wayland asked, XWayland there" \
    "$(QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY=wayland-0 /tmp/type_into_window.sh "$input" "$command")" "$expected"

useradd --create-home engineer
tar -xJf "$tarball" -C /home/engineer
chown -R engineer: /home/engineer
as_engineer() {
    setpriv --reuid=engineer --regid=engineer --init-groups env HOME=/home/engineer "$@"
}
folder=$(find /home/engineer -maxdepth 1 -name 'vornik-*' -type d)
as_engineer "$folder/add-to-menu.sh"
command=$(sed -n 's/^Exec="\(.*\)"$/\1/p' /home/engineer/.local/share/applications/org.vornik.vornik.desktop)
check "the tarball, unpacked and added to the menu by a user" \
    "$(as_engineer /tmp/type_into_window.sh "$input" "$command")" "$expected"

DEBIAN_FRONTEND=noninteractive apt-get remove -y -q org.vornik.vornik
for path in /opt/apps/org.vornik.vornik "$entry" /usr/share/icons/hicolor/48x48/apps/org.vornik.vornik.png; do
    [ ! -e "$path" ] || { echo "FAILED: $path remains after apt remove"; exit 1; }
done
echo "ok: apt removes the package whole"
INSIDE
    cat "$scratch/chroot.log" >&2
    fail "the packages failed in the Debian 11 chroot (above)"
fi
grep '^ok: ' "$scratch/chroot.log"

# Typing with fcitx5 running, its pinyin active, the program told to use it.
mkdir -p "$scratch/amd64" "$scratch/arm64"
tar -xJf "${tars[0]}" -C "$scratch/amd64"
tar -xJf "${arm_tars[0]}" -C "$scratch/arm64"
amd64=$(find "$scratch/amd64" -name vornik -type f)
arm64=$(find "$scratch/arm64" -name vornik -type f)
arm64_root=${roots[arm64]}
start_xvfb "$scratch"
home=$scratch/home
config=$home/.config/fcitx5
mkdir -p "$config/conf" "$scratch/runtime"
chmod 700 "$scratch/runtime"
printf '[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=pinyin\n\n[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n[Groups/0/Items/1]\nName=pinyin\nLayout=\n\n[GroupOrder]\n0=Default\n' \
    >"$config/profile"
printf '[Behavior]\nActiveByDefault=True\nShareInputState=All\n' >"$config/config"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$scratch/runtime
eval "$(dbus-launch --sh-syntax)"
pids+=("$DBUS_SESSION_BUS_PID")
fcitx5 >"$scratch/fcitx5.log" 2>&1 &
pids+=($!)
pinyin_active() {
    [ "$(fcitx5-remote 2>/dev/null)" = 2 ]
}
wait_until 10 pinyin_active || fail "fcitx5 did not start with pinyin active; see $scratch/fcitx5.log"
got=$(QT_IM_MODULE=fcitx XMODIFIERS=@im=fcitx tests/type_into_window.sh -12.5 "$amd64" | paste -sd' ') ||
    fail "typing with fcitx5 running failed (above)"
[ "$got" = "-12.5 -10.000 -53.476 -6.197 11.765" ] || fail "typed -12.5 with fcitx5's pinyin active: got '$got', want '-12.5 -10.000 -53.476 -6.197 11.765'"
echo "ok: with fcitx5's pinyin active: $got"

got=$(tests/type_into_window.sh "$END_TO_END_INPUT" qemu-aarch64 -L "$arm64_root" "$arm64" | paste -sd' ') ||
    fail "typing into the arm64 program under qemu-aarch64 failed (above)"
[ "$got" = "$END_TO_END_RESULT" ] || fail "the arm64 tarball's program under qemu-aarch64: got '$got', want '$END_TO_END_RESULT'"
echo "ok: the arm64 tarball's program under qemu-aarch64: $got"
