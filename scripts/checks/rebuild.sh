#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Rebuilds what a release folder holds from its source archive and compares the bytes (run by .ci/run).
# Usage: scripts/checks/rebuild.sh OUTPUT_DIR   (build/windows, build/linux-portable or build/debian-12,
#        signed or not)
# First every file of OUTPUT_DIR must be what its SHA256SUMS says, and
# every file be listed there (but the signatures scripts/sign-release.sh
# adds, which no build makes). Then it unpacks OUTPUT_DIR's
# vornik-<version>-source.tar.xz into a fresh folder elsewhere, without git,
# under another umask and time zone, and runs the one command its
# REBUILD.txt names, with --no-tests: the files were tested when they were
# built, and this compares bytes. Where OUTPUT_DIR holds signatures/
# (scripts/sign-release.sh), the rebuild attaches them from inside the
# folder it writes anew, as a user who rebuilds in place would
# (VORNIK_SIGNATURES=build/windows/signatures; VORNIK_SIGNATURES_CA names
# the certificates they are checked against, the system's unless given).
# Fails with one line unless the rebuilt folder's SHA256SUMS equals
# OUTPUT_DIR's: every file the same bytes.
# Run by root, it rebuilds as an ordinary user of its own (vornik-rebuild,
# made when missing), started with an empty environment but for a short
# list, in a session of its own without root's terminal (no program of the
# archive's can type into it), in folders of that user's own. What the user reads of root's (the
# source archive, the signatures, and the cache entries root's last build of
# the same kind used: static Qts, Qt's source, sysroots and their packages)
# root copies into a folder that root owns and the user can only read,
# which the user's builds take as a second cache (VORNIK_CACHE_SHARED). Root
# never writes where the user can, and needs no particular umask.
set -euo pipefail
out=$(realpath "${1:?usage: rebuild.sh OUTPUT_DIR}")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/lib.sh
source "$here/../lib.sh"
# The cache scripts/release/cache.py keeps, and what each kind of build
# last needed of it.
cache=${XDG_CACHE_HOME:-$HOME/.cache}/vornik
shopt -s nullglob
archives=("$out"/vornik-*-source.tar.xz)
[ ${#archives[@]} -eq 1 ] || fail "$out holds no single source archive"
[ -f "$out/SHA256SUMS" ] || fail "$out holds no SHA256SUMS"
name=$(basename "${archives[0]}" .tar.xz)
# The folder vouched for: every file as listed, none unlisted.
(cd "$out" && sha256sum --strict --quiet -c SHA256SUMS) >/dev/null 2>&1 ||
    fail "$out does not match its SHA256SUMS: $(cd "$out" && sha256sum --strict --quiet -c SHA256SUMS 2>&1 | head -n 1)"
unlisted=$(cd "$out" && find . -type f ! -name 'SHA256SUMS*' ! -path './signatures/*' ! -name InRelease \
    ! -name 'vornik-archive-keyring.gpg' -printf '%P\n' | LC_ALL=C sort |
    comm -23 - <(sed 's/^[0-9a-f]*  //' SHA256SUMS | LC_ALL=C sort))
[ -z "$unlisted" ] || fail "$out holds files its SHA256SUMS does not list: $(paste -sd' ' <<<"$unlisted")"
# The command REBUILD.txt names, scripts/KIND.sh: the build that made the
# folder, whose cache entries the rebuild needs and whose folder it writes.
command=$(tar -xJOf "${archives[0]}" "$name/REBUILD.txt" 2>/dev/null |
    sed -n "s|^ *tar -xJf $name.tar.xz && cd $name/vornik && \(scripts/[a-z0-9-]*\.sh\)\$|\1|p" || true)
[ -n "$command" ] || fail "$name/REBUILD.txt names no build to rebuild with"
kind=$(basename "$command" .sh)

# What the rebuild reads, readable and nothing more, in a folder of root's
# (or, run by anyone else, of that user's) that no other user can write.
shared=$(mktemp -d "${TMPDIR:-/tmp}/vornik-rebuild-shared.XXXXXX")
scratch=
keep=
# shellcheck disable=SC2317  # called by the trap
cleanup() {
    rm -rf "$shared"
    if [ -n "$scratch" ] && [ -z "$keep" ]; then
        "${as_user[@]}" rm -rf "$scratch"
    fi
}
as_user=()
trap cleanup EXIT
cp "${archives[0]}" "$shared/"
[ ! -d "$out/signatures" ] || cp -r "$out/signatures" "$shared/signatures"
[ -z "${VORNIK_SIGNATURES_CA:-}" ] || cp "$VORNIK_SIGNATURES_CA" "$shared/signatures-ca.pem"
mkdir "$shared/cache"
if [ -f "$cache/.needed/$kind" ]; then
    while IFS= read -r entry; do
        case $entry in
        bullseye-root-*) ;; # for the tests alone
        *) [ ! -f "$cache/$entry/.vornik-complete" ] || cp -a "$cache/$entry" "$shared/cache/" ;;
        esac
    done <"$cache/.needed/$kind"
fi
chmod -R u=rwX,go=rX "$shared"

home=$HOME
if [ "$(id -u)" -eq 0 ]; then
    user=vornik-rebuild
    id "$user" >/dev/null 2>&1 || useradd --create-home --shell /bin/bash "$user" || fail "could not make the user $user"
    home=$(getent passwd "$user" | cut -d: -f6)
    as_user=(setpriv --reuid="$user" --regid="$user" --init-groups)
fi
environment=(HOME="$home" USER="$(id -un "${user:-$(id -u)}")" LOGNAME="$(id -un "${user:-$(id -u)}")"
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 TZ=Asia/Shanghai
    XDG_CACHE_HOME="$home/.cache" VORNIK_CACHE_SHARED="$shared/cache")
[ ! -d "$shared/signatures" ] || environment+=(VORNIK_SIGNATURES="build/$kind/signatures")
[ ! -f "$shared/signatures-ca.pem" ] || environment+=(VORNIK_SIGNATURES_CA="$shared/signatures-ca.pem")
as_user+=(env -i "${environment[@]}")

scratch=$("${as_user[@]}" mktemp -d /tmp/vornik-rebuild.XXXXXX)
# The arguments expand in the user's shell, under the user's umask.
# shellcheck disable=SC2016
"${as_user[@]}" bash -c 'umask 027 && tar -xJf "$1" -C "$2"' - "$shared/$name.tar.xz" "$scratch"
if [ -d "$shared/signatures" ]; then
    # shellcheck disable=SC2016
    "${as_user[@]}" bash -c 'umask 027 && mkdir -p "$2" && cp "$1"/*.sig "$2/"' - "$shared/signatures" \
        "$scratch/$name/vornik/build/$kind/signatures"
fi
echo "rebuild: $command --no-tests in $scratch/$name/vornik${user:+, as $user}"
# The archive's code in a session of its own, its input and output no
# terminal.
# shellcheck disable=SC2016
"${as_user[@]}" setsid --wait bash -c 'umask 027 && cd "$1" && exec "$2" --no-tests' - "$scratch/$name/vornik" \
    "$command" </dev/null 2>&1 | cat ||
    fail "$command failed in the unpacked source archive"
if [ -n "$(find "$scratch" ! -user "$(stat -c %U "$scratch")" -print -quit)" ]; then
    keep=1
    fail "the rebuild left files in $scratch owned by another user"
fi
rebuilt=$scratch/$name/vornik/build/$kind
if ! "${as_user[@]}" cat "$rebuilt/SHA256SUMS" | diff "$out/SHA256SUMS" -; then
    keep=1
    fail "the rebuild from $name.tar.xz differs from $out (above); compare with diffoscope $out/FILE $rebuilt/FILE"
fi
echo "rebuild: $(wc -l <"$out/SHA256SUMS") files rebuilt from $name.tar.xz, byte for byte the same"
