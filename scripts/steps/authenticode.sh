#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Signs a Windows program, or attaches the detached signature that belongs to it.
# Usage: authenticode.sh sign|attach NAME DIR FILE [USED]
# sign: signs FILE in place with osslsigncode (SHA-256, time-stamped), with
# the key of VORNIK_SIGN_PKCS12 (its password in VORNIK_SIGN_PASSWORD_FILE),
# and writes the signature, detached, into DIR as NAME.SHA256.sig, where
# SHA256 is that of the unsigned FILE: each signature belongs to exactly one
# unsigned file. Time stamps come from VORNIK_SIGN_TIMESTAMP_URL (RFC 3161
# servers, separated by blanks) or, offline, from osslsigncode's own
# time-stamp authority with VORNIK_SIGN_TSA_CERTS and VORNIK_SIGN_TSA_KEY,
# at SOURCE_DATE_EPOCH.
# attach: attaches to FILE, in place, the signature in DIR that belongs to
# it, and adds its name to the file USED, if given (so that a signature that
# belongs to no file is found); fails when none does. The signed file is
# then the
# same bytes as the one signed. VORNIK_SIGNATURES_CA names the certificates
# the signature is checked against, the system's unless given.
set -euo pipefail
# shellcheck source=scripts/lib.sh
source "$(dirname "$0")/../lib.sh"
usage="usage: authenticode.sh sign|attach NAME DIR FILE [USED]"
mode=${1:?$usage}
name=${2:?$usage}
dir=${3:?$usage}
file=${4:?$usage}
used=${5:-}
[ -f "$file" ] || fail "$file does not exist"
sum=$(sha256sum <"$file" | cut -d' ' -f1)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
case $mode in
sign)
    : "${VORNIK_SIGN_PKCS12:?VORNIK_SIGN_PKCS12 is not set}" "${VORNIK_SIGN_PASSWORD_FILE:?VORNIK_SIGN_PASSWORD_FILE is not set}"
    stamp=()
    if [ -n "${VORNIK_SIGN_TIMESTAMP_URL:-}" ]; then
        for url in $VORNIK_SIGN_TIMESTAMP_URL; do
            stamp+=(-ts "$url")
        done
    elif [ -n "${VORNIK_SIGN_TSA_CERTS:-}" ] && [ -n "${VORNIK_SIGN_TSA_KEY:-}" ]; then
        stamp=(-TSA-certs "$VORNIK_SIGN_TSA_CERTS" -TSA-key "$VORNIK_SIGN_TSA_KEY" -TSA-time "${SOURCE_DATE_EPOCH:?}")
    else
        fail "no time stamps: set VORNIK_SIGN_TIMESTAMP_URL, or VORNIK_SIGN_TSA_CERTS and VORNIK_SIGN_TSA_KEY"
    fi
    osslsigncode sign -pkcs12 "$VORNIK_SIGN_PKCS12" -readpass "$VORNIK_SIGN_PASSWORD_FILE" -h sha256 \
        -n "Vornik" "${stamp[@]}" -in "$file" -out "$scratch/signed" >"$scratch/log" 2>&1 ||
        fail "signing $name failed: $(tail -n 1 "$scratch/log")"
    mkdir -p "$dir"
    osslsigncode extract-signature -in "$scratch/signed" -out "$dir/$name.$sum.sig" >"$scratch/log" 2>&1 ||
        fail "extracting the signature of $name failed: $(tail -n 1 "$scratch/log")"
    ;;
attach)
    signatures=("$dir"/*."$sum".sig)
    [ -f "${signatures[0]}" ] || fail "no signature in $dir belongs to $name (SHA-256 $sum)"
    [ ${#signatures[@]} -eq 1 ] || fail "more than one signature in $dir belongs to $name"
    ca=()
    [ -z "${VORNIK_SIGNATURES_CA:-}" ] || ca=(-CAfile "$VORNIK_SIGNATURES_CA" -TSA-CAfile "$VORNIK_SIGNATURES_CA")
    osslsigncode attach-signature -sigin "${signatures[0]}" "${ca[@]}" -in "$file" -out "$scratch/signed" \
        >"$scratch/log" 2>&1 || fail "attaching $(basename "${signatures[0]}") to $name failed: $(grep -m 1 -i 'error' "$scratch/log" || tail -n 1 "$scratch/log")"
    [ -z "$used" ] || basename "${signatures[0]}" >>"$used"
    ;;
*) fail "$usage" ;;
esac
# The signed file takes the unsigned one's place, time and mode.
touch -r "$file" "$scratch/signed"
chmod --reference="$file" "$scratch/signed"
mv "$scratch/signed" "$file"
