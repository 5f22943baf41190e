#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Signs copies of both release folders with throwaway keys, as a release is signed, and checks them as their users would (run by .ci/run).
# Usage: scripts/checks/signed-release.sh WINDOWS_DIR LINUX_DIR OUT_DIR
# Run after scripts/windows.sh and scripts/linux-portable.sh, in the same
# folder: it uses the 32-bit wine prefix and the Debian 11 system their
# tests ran in. LATER_DIR is a later version of the portable packages
# (build/linux-portable-later, which scripts/linux-portable.sh packs with
# its tests). Nothing here is kept but OUT_DIR: the signed copies, OUT_DIR/windows
# and OUT_DIR/linux-portable, and the throwaway CA's certificate,
# OUT_DIR/test-ca.pem, for the rebuild of the signed Windows files
# (scripts/checks/rebuild.sh, with VORNIK_SIGNATURES_CA).
#  - keys made here: a CA with a code-signing and a time-stamping
#    certificate (openssl), valid from 2000, and an OpenPGP key (gpg);
#  - scripts/sign-release.sh without keys refuses in one line and changes
#    nothing, and so it does with an OpenPGP key named by less than its
#    full fingerprint, with a code-signing key whose certificate does not
#    verify, from a working tree whose installer script makes another
#    installer than the folder's, and with the Authenticode key alone for a
#    folder whose SHA256SUMS is signed already (whose SHA256SUMS.asc would
#    go stale); with both keys it signs both copies;
#  - osslsigncode verify, against the throwaway CA, passes for both programs
#    and the installer, time stamps included; the signed installer installs
#    silently under 32-bit wine, the uninstall.exe it writes verifies too,
#    and the program computes 100 kW single-phase;
#  - gpgv accepts each SHA256SUMS.asc, and refuses it once a byte of
#    SHA256SUMS changed;
#  - the apt repository has its indices by hash too, and InRelease alone,
#    valid for 30 days;
#  - in Debian 11 (tests/bullseye.sh): the apt repository as a file: source
#    with signed-by: apt-get update and install the package; a later version
#    (the same scripts, the version raised) published into the same folder
#    and signed arrives with apt-get upgrade; a changed byte in Packages, a
#    Release signed by another key, or one whose Valid-Until has passed,
#    makes apt-get update fail, and nothing is installed from it.
# A check && another || fail: a failure when either fails.
# shellcheck disable=SC2015
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/lib.sh
use_utf8_locale
usage="usage: scripts/checks/signed-release.sh WINDOWS_DIR LINUX_DIR LATER_DIR OUT_DIR"
windows_dir=$(realpath "${1:?$usage}")
linux_dir=$(realpath "${2:?$usage}")
later_dir=$(realpath "${3:?$usage}")
out=$(realpath -m "${4:?$usage}")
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

# Refusals, each in one line and changing nothing: COPY_OF (windows or
# linux-portable) is signed from PROJECT with the environment given.
refuses() {
    local what=$1 pattern=$2 project=$3 copy=$scratch/refused-copy before
    shift 3
    rm -rf "$copy"
    cp -a "$out/$1" "$copy"
    shift
    before=$(cd "$copy" && find . -type f -exec sha256sum {} + | sort)
    if env "$@" "$project/scripts/sign-release.sh" "$copy" >"$scratch/refused" 2>&1; then
        fail "sign-release.sh signed $what"
    fi
    # Its last line names why (one before it may say which half has no key).
    tail -n 1 "$scratch/refused" | grep -q "^sign-release: .*$pattern" &&
        [ "$(grep -cv '^sign-release: no [A-Za-z]* key ([A-Z_]*): ' "$scratch/refused")" = 1 ] ||
        fail "sign-release.sh did not refuse $what in one line: $(cat "$scratch/refused")"
    [ "$(cd "$copy" && find . -type f -exec sha256sum {} + | sort)" = "$before" ] || fail "sign-release.sh changed files of $what"
}
refuses "with an OpenPGP key named by a part of its user ID" "full fingerprint" "$PWD" linux-portable \
    VORNIK_GPG_KEY="Vornik throwaway"
# A code-signing certificate from an authority neither the key's file nor
# the system holds.
(
    cd "$keys"
    openssl req -new -newkey rsa:2048 -nodes -keyout other-ca.key -out other-ca.pem -x509 -days 36500 \
        -subj "/CN=Unknown CA" -addext "basicConstraints=critical,CA:true" -addext "keyUsage=critical,keyCertSign"
    openssl req -new -newkey rsa:2048 -nodes -keyout other.key -out other.csr -subj "/CN=Vornik unknown signer"
    printf 'basicConstraints=critical,CA:false\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=critical,codeSigning\n' \
        >other.ext
    openssl x509 -req -in other.csr -CA other-ca.pem -CAkey other-ca.key -CAcreateserial -days 36500 -extfile other.ext \
        -out other.pem
    openssl pkcs12 -export -inkey other.key -in other.pem -passout file:password -out other.p12
) >"$scratch/openssl-other.log" 2>&1 || fail "making a certificate of an unknown authority failed"
refuses "with a certificate that does not verify" "does not verify" "$PWD" windows VORNIK_GPG_KEY= \
    VORNIK_SIGN_PKCS12="$keys/other.p12"
# A working tree whose installer script is not the one the folder's
# installer was made with.
changed_tree=$scratch/changed-tree
mkdir -p "$changed_tree/build"
git ls-files -z | xargs -0 cp --parents -t "$changed_tree"
cp -a build/windows-stage "$changed_tree/build/"
sed -i 's/^BrandingText .*/BrandingText "changed"/' "$changed_tree/packaging/windows/installer.nsi"
refuses "from a working tree that makes another installer" "is not .*windows-setup.exe" "$changed_tree" windows \
    VORNIK_GPG_KEY=
# Signed in two passes, OpenPGP first: the second, with Authenticode alone,
# would leave the .asc stale.
twice=$scratch/twice
cp -a "$out/windows" "$twice"
env VORNIK_SIGN_PKCS12= VORNIK_SIGN_PASSWORD_FILE= scripts/sign-release.sh "$twice" >/dev/null ||
    fail "signing with OpenPGP alone failed"
rm -rf "$out/twice" && mv "$twice" "$out/twice"
refuses "with Authenticode alone after OpenPGP" "SHA256SUMS.asc" "$PWD" twice VORNIK_GPG_KEY=
rm -rf "$out/twice" "$changed_tree"
said "sign-release.sh refused in one line, changing nothing: a key named by part of its user ID, a certificate that does not verify, another installer script, a second pass that would leave SHA256SUMS.asc stale"

scripts/sign-release.sh "$out/windows" "$out/linux-portable" || fail "sign-release.sh failed (above)"

# Authenticode, against the throwaway CA.
verify() {
    local log=$scratch/verify.log
    osslsigncode verify -in "$1" -CAfile "$keys/ca.pem" -TSA-CAfile "$keys/ca.pem" >"$log" 2>&1 &&
        grep -q '^Timestamp Server Signature verification: ok' "$log" && grep -q '^Signature verification: ok' "$log" ||
        fail "$2 does not verify against the throwaway CA: $(grep -m 1 -iE 'error|failed' "$log")"
}
setup=$(find "$out/windows" -maxdepth 1 -name 'vornik-*-windows-setup.exe')
mapfile -t programs < <(awk '!/^#/ && $2 == "windows" { print $NF }' scripts/release/targets.txt)
for file in "${programs[@]}" "$(basename "$setup")"; do
    verify "$out/windows/$file" "$file"
done
[ "$(find "$out/windows/signatures" -name '*.sig' | wc -l)" = $((${#programs[@]} + 2)) ] ||
    fail "signatures/ does not hold one signature for each program, the uninstaller and the installer"
said "the programs and the installer are signed and time-stamped; $((${#programs[@]} + 2)) signatures detached"

# The signed installer as a user runs it: 32-bit wine (the prefix and the
# helper the 32-bit target's build made), the current user.
i686=$(awk '!/^#/ && $2 == "windows" && $4 ~ /^i686-/ { print $1 }' scripts/release/targets.txt)
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEPREFIX=$PWD/build/wine/$i686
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
got=$(tests/type_into_window.sh "$END_TO_END_INPUT" wine "$installed/vornik.exe" | paste -sd' ') || fail "typing into the installed program failed"
[ "$got" = "$END_TO_END_RESULT" ] || fail "the signed program gave '$got' for 100 kW single-phase"
uninstall=$(wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vornik' /v QuietUninstallString 2>/dev/null |
    tr -d '\r' | sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
wine "build/$i686/windows_ui.exe" run "$uninstall" >/dev/null 2>&1 || fail "uninstalling the signed program failed"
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

# The apt repository: each index also by its hash, InRelease alone, valid
# for 30 days from now.
dist=$out/linux-portable/apt/dists/portable
for index in "$dist"/main/binary-*/Packages*; do
    cmp -s "$index" "$(dirname "$index")/by-hash/SHA256/$(sha256sum <"$index" | cut -d' ' -f1)" ||
        fail "${index#"$dist"/} has no copy by its hash"
done
[ ! -e "$dist/Release.gpg" ] || fail "the repository has a Release.gpg, which signs a Release without Valid-Until"
valid_until=$(date -d "$(sed -n 's/^Valid-Until: //p' "$dist/InRelease")" +%s) || fail "InRelease has no Valid-Until"
[ "$valid_until" -gt "$(date -d 'now + 29 days' +%s)" ] && [ "$valid_until" -le "$(date -d 'now + 30 days' +%s)" ] ||
    fail "InRelease is valid until $(sed -n 's/^Valid-Until: //p' "$dist/InRelease"), not for 30 days from now"
said "the apt repository has its indices by hash, and InRelease alone, valid for 30 days"

# The apt repository in Debian 11: installed, upgraded, tampering refused.
version=$(project_version)
later_folder=$scratch/later
cp -a "$later_dir" "$later_folder"
later=$(dpkg-deb -f "$(find "$later_folder" -maxdepth 1 -name '*_amd64.deb' | head -n 1)" Version)
env -u VORNIK_SIGN_PKCS12 -u VORNIK_SIGN_PASSWORD_FILE scripts/sign-release.sh "$later_folder" >/dev/null ||
    fail "signing version $later's repository failed"
# A repository signed by another key, and one with a changed byte in
# Packages.
other=$scratch/other
cp -a "$out/linux-portable/apt" "$other"
OTHER_KEY=$(new_gpg_key "Someone else <else@vornik.invalid>") || fail "making a second OpenPGP key failed"
gpg --batch --yes --local-user "$OTHER_KEY" --clearsign --output "$other/dists/portable/InRelease" "$other/dists/portable/Release"
# One whose InRelease is no longer valid, as an old one handed on again is.
expired=$scratch/expired
cp -a "$out/linux-portable/apt" "$expired"
sed "/^Date: /a Valid-Until: $(LC_ALL=C date -u -R -d '1 day ago')" "$expired/dists/portable/Release" |
    gpg --batch --yes --local-user "$VORNIK_GPG_KEY" --clearsign --output "$expired/dists/portable/InRelease"
# One with a changed byte in Packages, wherever apt may fetch it from (by
# hash too).
tampered=$scratch/tampered
cp -a "$out/linux-portable/apt" "$tampered"
list=$tampered/dists/portable/main/binary-amd64
declare -A named_by=()
for index in Packages Packages.xz; do
    named_by[$index]=$list/by-hash/SHA256/$(sha256sum <"$list/$index" | cut -d' ' -f1)
done
sed -i 's/^Description: electrical load calculator/Description: electrical load calculatoR/' "$list/Packages"
xz -6 -T1 -c "$list/Packages" >"$list/Packages.xz"
for index in Packages Packages.xz; do
    cp "$list/$index" "${named_by[$index]}"
done

root=$scratch/bullseye
# The Debian 11 system the portable release's tests ran in.
cp -a build/bullseye-amd64 "$root"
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
for bad in "$other:a Release signed by another key" "$tampered:a changed byte in Packages" \
    "$expired:an InRelease whose Valid-Until has passed"; do
    in_debian 'dpkg -r org.vornik.vornik && rm -rf /var/lib/apt/lists/*' || fail "dpkg could not remove the package"
    rm -rf "$published" && cp -a "${bad%%:*}" "$published"
    if in_debian 'apt update -o APT::Update::Error-Mode=any'; then
        fail "apt-get update accepted ${bad#*:}"
    fi
    in_debian 'apt install -y --no-install-recommends org.vornik.vornik' || true
    [ -z "$(installed_version)" ] || fail "apt installed the package from a repository with ${bad#*:}"
    said "in Debian 11, apt-get update refused ${bad#*:}, and nothing was installed from it"
done
