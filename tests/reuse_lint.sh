#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every file of the project says its licence and copyright (reuse lint; a CTest of test.sh).
# Usage: reuse_lint.sh REUSE PROJECT_DIR
# It lints a copy of the project's files alone: in a project unpacked from a
# source archive reuse has no git to ask which files those are, and would
# lint the build folders too.
set -euo pipefail
reuse=${1:?usage: reuse_lint.sh REUSE PROJECT_DIR}
cd "${2:?usage: reuse_lint.sh REUSE PROJECT_DIR}"
source scripts/lib.sh
copy=$(mktemp -d)
trap 'rm -rf "$copy"' EXIT
project_files | tar -T - -cf - | tar -C "$copy" -xf -
cd "$copy"
"$reuse" lint
