#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Every test on Linux, in the builds named in CMakePresets.json:
#  release   the Debian 12 target, built, tested and packed as a release
#            (scripts/debian-12.sh, into build/debian-12/):
#            core and window tests (offscreen at three scales and a larger
#            font, on Wayland in a private weston, without a Chinese font or
#            Qt's translations), the program's start-up messages, the
#            README's commands, desktop entry and metainfo validation, the
#            licence information of every file, then the Debian package
#            (contents, lintian, manual pages);
#  app       what a packager builds, without GoogleTest or Google Benchmark;
#  sanitize  the same under AddressSanitizer and UndefinedBehaviorSanitizer;
#  clang     the core's tests built by clang, whose optimizer moves
#            arithmetic across the floating-point status tests when allowed;
#  fuzz      a bounded libFuzzer run over the number texts and the Calculate
#            command, checking their properties.
# The Windows build and its tests are scripts/windows.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh
use_utf8_locale
ensure_packages_for build test
jobs=$(nproc)

scripts/debian-12.sh

# What a packager builds: no tests and no benchmarks, with GoogleTest and
# Google Benchmark treated as absent. It must build and install.
build_preset app
rm -rf build/app/staging
DESTDIR=$PWD/build/app/staging cmake --install build/app >/dev/null
echo "app: built and installed without GoogleTest and Google Benchmark"

build_preset sanitize
ctest --preset sanitize -j "$jobs"

build_preset clang
ctest --preset clang -j "$jobs"

build_preset fuzz
mkdir -p build/fuzz/corpus
# New inputs go to build/fuzz/corpus; tests/fuzz_corpus holds the seeds only.
if build/fuzz/tests/fuzz_load -max_total_time="${VORNIK_FUZZ_SECONDS:-30}" -artifact_prefix=build/fuzz/ \
    -print_final_stats=1 build/fuzz/corpus tests/fuzz_corpus >build/fuzz/fuzz.log 2>&1; then
    grep -E '^(Done|stat::number_of_executed_units)' build/fuzz/fuzz.log
    echo "fuzz_load: no property broken"
else
    cat build/fuzz/fuzz.log
    echo "fuzz_load: FAILED (the input is saved in build/fuzz/)"
    exit 1
fi
