#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Signs what scripts/windows.sh and scripts/linux-portable.sh wrote, after the build, for a release.
# Usage: scripts/sign-release.sh FOLDER...   (build/windows, build/linux-portable)
# The keys come from the environment only:
#   Authenticode: VORNIK_SIGN_PKCS12 (the code-signing certificate, its chain
#     and key) and VORNIK_SIGN_PASSWORD_FILE; time stamps from
#     VORNIK_SIGN_TIMESTAMP_URL (RFC 3161 servers) or, offline, from
#     osslsigncode's own authority with VORNIK_SIGN_TSA_CERTS and
#     VORNIK_SIGN_TSA_KEY, at the commit's time;
#   OpenPGP: GNUPGHOME and VORNIK_GPG_KEY (the key's full fingerprint, 40
#     hexadecimal digits: a part of a user ID could name several keys).
# Either half may be absent, and is then skipped with one line saying so;
# with neither the script changes nothing and fails.
# In build/windows (Authenticode): the installer is first made again, unsigned,
# from what scripts/windows.sh staged, and must be the folder's, byte for
# byte (the script and version it is made with are the working tree's); then
# both programs are signed; the installer is made again from the signed
# programs, with its uninstaller signed as makensis makes it, and signed in
# turn; every signature is also written detached into
# build/windows/signatures/, named for the unsigned file it belongs to
# (VORNIK_SIGNATURES=build/windows/signatures scripts/windows.sh rebuilds the
# signed files from them), each signed file is verified against the
# certificates the key came with and the system's, and SHA256SUMS is written
# anew. A folder with a SHA256SUMS.asc is signed so only with the OpenPGP
# key too, which signs the new SHA256SUMS: an .asc always verifies against
# the SHA256SUMS beside it.
# In both (OpenPGP): SHA256SUMS.asc, a detached armored signature of
# SHA256SUMS; in build/linux-portable also, for each suite of apt/, InRelease:
# its Release, valid for 30 days from now (Valid-Until; an older InRelease
# cannot be handed to apt for ever), signed in the clear, and the public key
# as a binary keyring for apt's signed-by, apt/vornik-archive-keyring.gpg.
# There is no Release.gpg, which would sign a Release without Valid-Until.
# The repository must be signed again within those 30 days (this script,
# on the published folder). A folder is changed only once all of it was
# signed and verified; a failure ends the script with one line naming it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
[ $# -gt 0 ] || fail "usage: scripts/sign-release.sh FOLDER..."

authenticode=
if [ -n "${VORNIK_SIGN_PKCS12:-}${VORNIK_SIGN_PASSWORD_FILE:-}" ]; then
    [ -f "${VORNIK_SIGN_PKCS12:-}" ] || fail "VORNIK_SIGN_PKCS12 names no file"
    [ -f "${VORNIK_SIGN_PASSWORD_FILE:-}" ] || fail "VORNIK_SIGN_PASSWORD_FILE names no file"
    [ -n "${VORNIK_SIGN_TIMESTAMP_URL:-}" ] || { [ -f "${VORNIK_SIGN_TSA_CERTS:-}" ] && [ -f "${VORNIK_SIGN_TSA_KEY:-}" ]; } ||
        fail "no time stamps: set VORNIK_SIGN_TIMESTAMP_URL, or VORNIK_SIGN_TSA_CERTS and VORNIK_SIGN_TSA_KEY"
    authenticode=yes
fi
openpgp=
if [ -n "${VORNIK_GPG_KEY:-}" ]; then
    [[ $VORNIK_GPG_KEY =~ ^[0-9A-Fa-f]{40}$ ]] ||
        fail "VORNIK_GPG_KEY is not a key's full fingerprint (40 hexadecimal digits); nothing was signed"
    gpg --batch --list-secret-keys "$VORNIK_GPG_KEY" >/dev/null 2>&1 ||
        fail "no secret OpenPGP key $VORNIK_GPG_KEY in ${GNUPGHOME:-~/.gnupg}"
    openpgp=yes
fi
[ -n "$authenticode$openpgp" ] ||
    fail "no keys: set VORNIK_SIGN_PKCS12 and VORNIK_SIGN_PASSWORD_FILE, or GNUPGHOME and VORNIK_GPG_KEY; nothing was signed"
[ -n "$authenticode" ] || echo "sign-release: no Authenticode key (VORNIK_SIGN_PKCS12): the Windows files stay unsigned"
[ -n "$openpgp" ] || echo "sign-release: no OpenPGP key (VORNIK_GPG_KEY): SHA256SUMS and the apt repository stay unsigned"

gpg_sign() {
    gpg --batch --yes --local-user "$VORNIK_GPG_KEY" --digest-algo SHA512 "$@"
}
# How long an apt repository's signature holds.
valid_days=30

# Whether a signed Windows file verifies, time stamp included, against the
# certificates that came with the key and the system's.
verify_authenticode() {
    local file=$1 work=$2 log=$2/verify.log
    if [ ! -f "$work/ca.pem" ]; then
        openssl pkcs12 -in "$VORNIK_SIGN_PKCS12" -passin "file:$VORNIK_SIGN_PASSWORD_FILE" -nokeys \
            -out "$work/ca.pem" 2>/dev/null || fail "reading the certificates of VORNIK_SIGN_PKCS12 failed"
        cat /etc/ssl/certs/ca-certificates.crt >>"$work/ca.pem" 2>/dev/null || true
        cat "$work/ca.pem" ${VORNIK_SIGN_TSA_CERTS:+"$VORNIK_SIGN_TSA_CERTS"} >"$work/tsa-ca.pem"
    fi
    if ! osslsigncode verify -in "$file" -CAfile "$work/ca.pem" -TSA-CAfile "$work/tsa-ca.pem" >"$log" 2>&1 ||
        ! grep -q '^Signature verification: ok' "$log" || ! grep -q '^Timestamp Server Signature verification: ok' "$log"; then
        fail "the signed $(basename "$file") does not verify: $(grep -m 1 -iE 'error|failed|mismatch' "$log")"
    fi
}

# The Windows files: signed in a copy of what windows.sh staged, which must
# be what the folder holds. Which program is which comes from the targets'
# table: each Windows target's stage is build/windows-stage/TARGET.
sign_windows() {
    local folder=$1 work=$2 stage=build/windows-stage setup target triple file stage64='' stage32=''
    local programs=()
    [ -d "$stage" ] || fail "$stage is missing: sign the Windows files where scripts/windows.sh built them"
    setup=$(basename "$folder"/vornik-*-windows-setup.exe)
    [ ! -e "$folder/signatures" ] || fail "$folder is signed already"
    while read -r target triple file; do
        cmp -s "$stage/$target/vornik.exe" "$folder/$file" ||
            fail "$folder/$file is not the program scripts/windows.sh staged in $stage/$target"
        cp -a "$stage/$target" "$work/"
        programs+=("$target:$file")
        case $triple in
        x86_64-*) stage64=$work/$target ;;
        i686-*) stage32=$work/$target ;;
        esac
    done < <(awk '!/^#/ && $2 == "windows" { print $1, $4, $NF }' scripts/release/targets.txt)
    { [ -n "$stage64" ] && [ -n "$stage32" ]; } || fail "scripts/release/targets.txt names no 64-bit and 32-bit Windows target"
    cmp -s "$stage/$setup" "$folder/$setup" || fail "$folder/$setup is not the installer scripts/windows.sh staged in $stage"
    # The time stamps at the commit's time, as the stage's files are dated.
    SOURCE_DATE_EPOCH=$(stat -c %Y "$stage64/vornik.exe")
    export SOURCE_DATE_EPOCH
    # The installer this script makes must be the one that was built and
    # tested: the same script and version make the same bytes.
    scripts/steps/windows-installer.sh "$stage64" "$stage32" "$stage/org.vornik.Vornik.ico" "$work/unsigned-$setup" \
        >/dev/null || exit 1
    cmp -s "$work/unsigned-$setup" "$folder/$setup" ||
        fail "the installer made here from $stage is not $folder/$setup: sign where that was built, from the same commit"
    for program in "${programs[@]}"; do
        scripts/steps/authenticode.sh sign "${program#*:}" "$work/signatures" "$work/${program%%:*}/vornik.exe" || exit 1
    done
    scripts/steps/windows-installer.sh --sign "$work/signatures" "$stage64" "$stage32" \
        "$stage/org.vornik.Vornik.ico" "$work/$setup" >/dev/null || exit 1
    for program in "${programs[@]}"; do
        verify_authenticode "$work/${program%%:*}/vornik.exe" "$work"
        cp "$work/${program%%:*}/vornik.exe" "$work/release/${program#*:}"
    done
    verify_authenticode "$work/$setup" "$work"
    cp "$work/$setup" "$work/release/$setup"
    cp -r "$work/signatures" "$work/release/"
    write_sha256sums "$work/release"
    echo "sign-release: $folder: the programs, the uninstaller and $setup signed; their signatures in $folder/signatures"
}

# The apt repository's suites: each Release, valid from its date until
# valid_days from now, signed in the clear as InRelease.
sign_apt() {
    local release=$1 repository=$1/apt dist until
    [ -d "$repository/dists" ] || fail "$release has no apt repository"
    until=$(LC_ALL=C date -u -R -d "now + $valid_days days")
    for dist in "$repository"/dists/*/; do
        rm -f "$dist/Release.gpg"
        sed "/^Date: /a Valid-Until: $until" "$dist/Release" | gpg_sign --clearsign --output "$dist/InRelease" ||
            fail "signing ${dist}Release failed"
    done
    gpg --batch --yes --export --output "$repository/vornik-archive-keyring.gpg" "$VORNIK_GPG_KEY" ||
        fail "exporting the public key failed"
}

work=
trap '[ -z "$work" ] || rm -rf "$work"' EXIT
for folder in "$@"; do
    folder=${folder%/}
    [ -f "$folder/SHA256SUMS" ] || fail "$folder holds no SHA256SUMS: not a folder windows.sh or linux-portable.sh wrote"
    if [ -f "$folder/SHA256SUMS.asc" ] && [ -n "$authenticode" ] && [ -z "$openpgp" ] &&
        compgen -G "$folder/vornik-*-windows-setup.exe" >/dev/null; then
        fail "$folder has a SHA256SUMS.asc that signing its programs would leave stale: give the OpenPGP key (VORNIK_GPG_KEY) too; nothing was signed"
    fi
    # Beside the folder, so that the signed one takes its place in one rename.
    work=$(mktemp -d "$folder.signing.XXXXXX")
    mkdir "$work/release"
    cp -a "$folder/." "$work/release/"
    signed=
    if compgen -G "$folder/vornik-*-windows-setup.exe" >/dev/null; then
        if [ -n "$authenticode" ]; then
            sign_windows "$folder" "$work"
            signed=yes
        fi
    elif compgen -G "$folder/org.vornik.vornik_*.deb" >/dev/null; then
        if [ -n "$openpgp" ]; then
            sign_apt "$work/release"
            echo "sign-release: $folder: the apt repository signed, its key in $folder/apt/vornik-archive-keyring.gpg"
        fi
    else
        fail "$folder holds neither the Windows installer nor the portable packages"
    fi
    if [ -n "$openpgp" ]; then
        gpg_sign --armor --detach-sign --output "$work/release/SHA256SUMS.asc" "$work/release/SHA256SUMS" ||
            fail "signing $folder/SHA256SUMS failed"
        echo "sign-release: $folder: SHA256SUMS.asc"
        signed=yes
    fi
    if [ -n "$signed" ]; then
        rm -rf "$folder.unsigned"
        mv "$folder" "$folder.unsigned"
        mv "$work/release" "$folder"
        rm -rf "$folder.unsigned"
    else
        echo "sign-release: $folder: nothing to sign with the keys given"
    fi
    rm -rf "$work"
    work=
done
