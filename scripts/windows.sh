#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds, tests and packs the program for Windows, 64-bit and 32-bit, into build/windows/ (scripts/release/driver.py says how).
# Usage: scripts/windows.sh [--no-tests]   (VORNIK_SIGNATURES=DIR: a signed release, from its signatures)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
# The driver is a Python program, which a fresh machine may lack.
ensure_packages python3
exec python3 scripts/release/driver.py windows "$@"
