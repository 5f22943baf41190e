#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Signs copies of both release folders with throwaway keys, as a release is signed, and checks them as their users would (run by .ci/run).
# Usage: scripts/checks/signed-release.sh WINDOWS_DIR LINUX_DIR OUT_DIR
# Run after scripts/windows.sh and scripts/linux-portable.sh, in the same
# folder. Nothing here is kept but OUT_DIR: the signed copies, OUT_DIR/windows
# and OUT_DIR/linux-portable, and the throwaway CA's certificate,
# OUT_DIR/test-ca.pem, for the rebuild of the signed Windows files
# (scripts/checks/rebuild.sh, with VORNIK_SIGNATURES_CA).
#  - keys made here: a CA with a code-signing and a time-stamping
#    certificate (openssl), valid from 2000, and an OpenPGP key (gpg);
#  - scripts/sign-release.sh without keys refuses in one line and changes
#    nothing; with them it signs both copies;
#  - osslsigncode verify, against the throwaway CA, passes for both programs
#    and the installer, time stamps included; the signed installer installs
#    silently under 32-bit wine, the uninstall.exe it writes verifies too,
#    and the program computes 100 kW single-phase;
#  - gpgv accepts each SHA256SUMS.asc, and refuses it once a byte of
#    SHA256SUMS changed;
#  - in Debian 11 (tests/bullseye.sh): the apt repository as a file: source
#    with signed-by: apt-get update and install the package; a later version
#    (the same scripts, the version raised) published into the same folder
#    and signed arrives with apt-get upgrade; a changed byte in Packages, or
#    a Release signed by another key, makes apt-get update fail, and nothing
#    is installed from it.
# A check && another || fail: a failure when either fails.
# shellcheck disable=SC2015
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/helpers/common.sh
use_utf8_locale
usage="usage: scripts/checks/signed-release.sh WINDOWS_DIR LINUX_DIR OUT_DIR"
windows_dir=$(realpath "${1:?$usage}")
linux_dir=$(realpath "${2:?$usage}")
out=$(realpath -m "${3:?$usage}")
fail() {
    echo "signed-release: $*" >&2
    exit 1
}
said() {
    echo "signed-release: $*"
}
make_scratch
# shellcheck disable=SC2317  # called by the trap
at_exit() {
    [ -z "${GNUPGHOME:-}" ] || gpgconf --kill all 2>/dev/null || true
    [ -z "${WINEPREFIX:-}" ] || wineserver -k 2>/dev/null || true
}
rm -rf "$out"
mkdir -p "$out"
cp -a "$windows_dir" "$out/windows"
cp -a "$linux_dir" "$out/linux-portable"

# Without keys: one line, and nothing changed.
before=$(cd "$out" && find . -type f -exec sha256sum {} + | sort)
if env -u VORNIK_SIGN_PKCS12 -u VORNIK_SIGN_PASSWORD_FILE -u VORNIK_GPG_KEY \
    scripts/sign-release.sh "$out/windows" "$out/linux-portable" >"$scratch/refused" 2>&1; then
    fail "sign-release.sh without keys did not fail"
fi
[ "$(wc -l <"$scratch/refused")" = 1 ] && grep -q '^sign-release: no keys' "$scratch/refused" ||
    fail "sign-release.sh without keys did not refuse in one line: $(cat "$scratch/refused")"
[ "$(cd "$out" && find . -type f -exec sha256sum {} + | sort)" = "$before" ] || fail "sign-release.sh without keys changed files"
said "without keys, sign-release.sh refused in one line and changed nothing"

# The throwaway keys: a CA valid since 2000, so that a time stamp at the
# commit's time falls in it.
keys=$scratch/keys
mkdir -p "$keys"
cat >"$keys/ca.cnf" <<'CONFIG'
[ca]
default_ca = throwaway
[throwaway]
database = index.txt
new_certs_dir = .
serial = serial
default_md = sha256
policy = any
unique_subject = no
[any]
commonName = supplied
[req]
distinguished_name = name
[name]
[root]
basicConstraints = critical, CA:true
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[code]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = critical, codeSigning
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
[tsa]
basicConstraints = critical, CA:false
keyUsage = critical, digitalSignature
extendedKeyUsage = critical, timeStamping
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid
CONFIG
(
    cd "$keys"
    : >index.txt
    echo 01 >serial
    validity=(-startdate 20000101000000Z -enddate 20991231000000Z)
    openssl req -new -newkey rsa:2048 -nodes -keyout ca.key -out ca.csr -subj "/CN=Vornik throwaway CA" -config ca.cnf
    openssl ca -batch -selfsign -config ca.cnf -keyfile ca.key -in ca.csr -out ca.pem -extensions root -notext "${validity[@]}"
    for who in code tsa; do
        openssl req -new -newkey rsa:2048 -nodes -keyout "$who.key" -out "$who.csr" -subj "/CN=Vornik throwaway $who" -config ca.cnf
        openssl ca -batch -config ca.cnf -cert ca.pem -keyfile ca.key -in "$who.csr" -out "$who.pem" -extensions "$who" \
            -notext "${validity[@]}"
    done
    head -c 24 /dev/urandom | base64 >password
    openssl pkcs12 -export -inkey code.key -in code.pem -certfile ca.pem -passout file:password -out code.p12
    cat tsa.pem ca.pem >tsa-chain.pem
) >"$scratch/openssl.log" 2>&1 || fail "making the throwaway certificates failed: $(tail -n 1 "$scratch/openssl.log")"
cp "$keys/ca.pem" "$out/test-ca.pem"
export GNUPGHOME=$scratch/gnupg
mkdir -m 700 "$GNUPGHOME"
new_gpg_key() {
    gpg --batch --passphrase '' --quick-gen-key "$1" ed25519 sign never >/dev/null 2>&1 &&
        gpg --batch --with-colons --list-secret-keys "$1" | awk -F: '$1 == "fpr" { print $10; exit }'
}
VORNIK_GPG_KEY=$(new_gpg_key "Vornik throwaway <release@vornik.invalid>") || fail "making the throwaway OpenPGP key failed"
export VORNIK_GPG_KEY VORNIK_SIGN_PKCS12=$keys/code.p12 VORNIK_SIGN_PASSWORD_FILE=$keys/password
export VORNIK_SIGN_TSA_CERTS=$keys/tsa-chain.pem VORNIK_SIGN_TSA_KEY=$keys/tsa.key
unset VORNIK_SIGN_TIMESTAMP_URL

scripts/sign-release.sh "$out/windows" "$out/linux-portable" || fail "sign-release.sh failed (above)"

# Authenticode, against the throwaway CA.
verify() {
    local log=$scratch/verify.log
    osslsigncode verify -in "$1" -CAfile "$keys/ca.pem" -TSA-CAfile "$keys/ca.pem" >"$log" 2>&1 &&
        grep -q '^Timestamp Server Signature verification: ok' "$log" && grep -q '^Signature verification: ok' "$log" ||
        fail "$2 does not verify against the throwaway CA: $(grep -m 1 -iE 'error|failed' "$log")"
}
setup=$(find "$out/windows" -maxdepth 1 -name 'vornik-*-windows-setup.exe')
for file in vornik.exe vornik-32bit.exe "$(basename "$setup")"; do
    verify "$out/windows/$file" "$file"
done
[ "$(find "$out/windows/signatures" -name '*.sig' | wc -l)" = 4 ] ||
    fail "signatures/ does not hold the four signatures (both programs, the uninstaller, the installer)"
said "both programs and the installer are signed and time-stamped; four signatures detached"

# The signed installer as a user runs it: 32-bit wine, the current user.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX=$PWD/build/win32/wine
[ -f "$WINEPREFIX/system.reg" ] || fail "no 32-bit wine prefix: run scripts/windows.sh first"
exec </dev/null
start_xvfb "$scratch" || exit 1
wineserver -k 2>/dev/null || true
wineserver -p
wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f >/dev/null 2>&1
wine "$setup" /S /CurrentUser >/dev/null 2>&1 || fail "the signed installer failed under wine"
installed=$(winepath -u 'C:\users' 2>/dev/null)/$(id -un)/AppData/Local/Programs/Vornik
verify "$installed/uninstall.exe" "the uninstall.exe the signed installer wrote"
verify "$installed/vornik.exe" "the installed vornik.exe"
got=$(tests/type_into_window.sh 100 wine "$installed/vornik.exe" | paste -sd' ') || fail "typing into the installed program failed"
[ "$got" = "100 80.000 427.807 49.580 94.118" ] || fail "the signed program gave '$got' for 100 kW single-phase"
uninstall=$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vornik' /v QuietUninstallString 2>/dev/null |
    tr -d '\r' | sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
wine build/win32/windows_ui.exe run "$uninstall" >/dev/null 2>&1 || fail "uninstalling the signed program failed"
wineserver -k 2>/dev/null || true
said "the signed installer installed under 32-bit wine, its uninstall.exe verifies, the program computes, and it uninstalled"

# OpenPGP: SHA256SUMS.asc with the public key alone, then one byte changed.
gpg --batch --export "$VORNIK_GPG_KEY" >"$scratch/public.gpg"
for folder in "$out/windows" "$out/linux-portable"; do
    gpgv --keyring "$scratch/public.gpg" "$folder/SHA256SUMS.asc" "$folder/SHA256SUMS" 2>/dev/null ||
        fail "gpgv refuses $folder/SHA256SUMS.asc"
    (cd "$folder" && sha256sum --quiet -c SHA256SUMS) || fail "$folder does not match its SHA256SUMS"
    sed '1{/^0/{s/^0/1/;b};s/^./0/}' "$folder/SHA256SUMS" >"$scratch/changed"
    ! cmp -s "$scratch/changed" "$folder/SHA256SUMS" || fail "changing a byte of SHA256SUMS changed nothing"
    ! gpgv --keyring "$scratch/public.gpg" "$folder/SHA256SUMS.asc" "$scratch/changed" 2>/dev/null ||
        fail "gpgv accepts $folder/SHA256SUMS.asc for a changed SHA256SUMS"
done
said "gpgv accepts both SHA256SUMS.asc and refuses them once a byte of SHA256SUMS changed"

# The apt repository in Debian 11: installed, upgraded, tampering refused.
# The later version's is dated like the first's, by the commit.
SOURCE_DATE_EPOCH=$(source_date)
export SOURCE_DATE_EPOCH
version=$(project_version)
later=$version.1
later_folder=$scratch/later
mkdir -p "$later_folder"
for arch in amd64 arm64; do
    scripts/helpers/linux-portable-package.sh "build/linux-$arch" "$arch" "$later_folder" "$later" >/dev/null ||
        fail "packing version $later failed"
done
scripts/helpers/apt-repository.sh "$later_folder/apt" portable "$later_folder"/*.deb >/dev/null
write_sha256sums "$later_folder"
env -u VORNIK_SIGN_PKCS12 -u VORNIK_SIGN_PASSWORD_FILE scripts/sign-release.sh "$later_folder" >/dev/null ||
    fail "signing version $later's repository failed"
# A repository signed by another key, and one with a changed byte in
# Packages.
other=$scratch/other
cp -a "$out/linux-portable/apt" "$other"
OTHER_KEY=$(new_gpg_key "Someone else <else@vornik.invalid>") || fail "making a second OpenPGP key failed"
gpg --batch --yes --local-user "$OTHER_KEY" --clearsign --output "$other/dists/portable/InRelease" "$other/dists/portable/Release"
gpg --batch --yes --local-user "$OTHER_KEY" --armor --detach-sign --output "$other/dists/portable/Release.gpg" \
    "$other/dists/portable/Release"
tampered=$scratch/tampered
cp -a "$out/linux-portable/apt" "$tampered"
sed -i 's/^Description: electrical load calculator/Description: electrical load calculatoR/' \
    "$tampered/dists/portable/main/binary-amd64/Packages"
xz -6 -T1 -c "$tampered/dists/portable/main/binary-amd64/Packages" >"$tampered/dists/portable/main/binary-amd64/Packages.xz"

root=$scratch/bullseye
cp -a "$(scripts/helpers/bullseye-root.sh amd64)" "$root"
published=$root/srv/apt
mkdir -p "$published"
cp -a "$out/linux-portable/apt/." "$published/"
install -m 644 "$out/linux-portable/apt/vornik-archive-keyring.gpg" "$root/usr/share/keyrings/"
# Each step of the user's, in the chroot; between them this script
# publishes another repository into the same folder.
in_debian() {
    tests/bullseye.sh "$root" /bin/bash -c 'set -euo pipefail; umask 022; export DEBIAN_FRONTEND=noninteractive LANG=C.UTF-8
        apt() { apt-get -q -o APT::Sandbox::User=root "$@"; }
        '"$1" >>"$scratch/debian.log" 2>&1
}
# The version of the package installed there, empty when none is.
installed_version() {
    rm -f "$root/tmp/version"
    in_debian "dpkg-query -W -f='\${db:Status-Status} \${Version}' org.vornik.vornik >/tmp/version" || true
    sed -n 's/^installed //p' "$root/tmp/version" 2>/dev/null || true
}
echo 'deb [signed-by=/usr/share/keyrings/vornik-archive-keyring.gpg] file:/srv/apt portable main' \
    >"$root/etc/apt/sources.list.d/vornik.list"
in_debian 'apt update && apt install -y --no-install-recommends org.vornik.vornik' ||
    fail "apt could not install from the signed repository: $(tail -n 3 "$scratch/debian.log")"
[ "$(installed_version)" = "$version" ] || fail "apt installed $(installed_version), not $version"
rm -rf "$published" && cp -a "$later_folder/apt" "$published"
in_debian 'apt update && apt upgrade -y' || fail "apt could not upgrade: $(tail -n 3 "$scratch/debian.log")"
[ "$(installed_version)" = "$later" ] || fail "apt upgrade left $(installed_version), not $later"
said "in Debian 11, apt installed $version from the signed repository and upgraded it to $later published into the same folder"
for bad in "$other:a Release signed by another key" "$tampered:a changed byte in Packages"; do
    in_debian 'dpkg -r org.vornik.vornik && rm -rf /var/lib/apt/lists/*' || fail "dpkg could not remove the package"
    rm -rf "$published" && cp -a "${bad%%:*}" "$published"
    if in_debian 'apt update -o APT::Update::Error-Mode=any'; then
        fail "apt-get update accepted ${bad#*:}"
    fi
    in_debian 'apt install -y --no-install-recommends org.vornik.vornik' || true
    [ -z "$(installed_version)" ] || fail "apt installed the package from a repository with ${bad#*:}"
    said "in Debian 11, apt-get update refused ${bad#*:}, and nothing was installed from it"
done
