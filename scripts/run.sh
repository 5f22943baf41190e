#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program (quietly; the log is kept in build/app) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
ensure_packages "${BUILD_PACKAGES[@]}"
mkdir -p build/app
echo "Building Vornik..."
if ! build_preset app >build/app/build.log 2>&1; then
    cat build/app/build.log
    exit 1
fi
exec build/app/window/vornik
