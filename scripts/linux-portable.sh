#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds, tests and packs the portable Linux program for Kylin, UOS and deepin into build/linux-portable/ (scripts/release/driver.py says how).
# Usage: scripts/linux-portable.sh [--no-tests]
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
# The driver is a Python program, which a fresh machine may lack.
ensure_packages python3
exec python3 scripts/release/driver.py linux-portable "$@"
