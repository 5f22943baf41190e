#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds, tests and packs the Debian 12 package into build/debian-12/ (scripts/release/driver.py says how).
# Usage: scripts/debian-12.sh [--no-tests]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
# The driver is a Python program, which a fresh machine may lack.
ensure_packages python3
exec python3 scripts/release/driver.py debian-12 "$@"
