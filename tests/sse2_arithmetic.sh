#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The 32-bit Windows program's own code computes with SSE2, never on the x87 unit (a CTest of the windows-i686 build).
# Usage: sse2_arithmetic.sh OBJDUMP LIBRARY...
# The x87 unit rounds through 80-bit registers, so a product or quotient it
# stores may differ in its last bit from the one the 64-bit program computes.
# Fails, naming the functions, when a library holds an x87 arithmetic
# instruction. (Moving a double through the x87 stack to return it, as the
# 32-bit calling convention does, rounds nothing and is allowed.)
set -euo pipefail
objdump=${1:?usage: sse2_arithmetic.sh OBJDUMP LIBRARY...}
shift
status=0
for library in "$@"; do
    found=$("$objdump" -d "$library" | awk '
        /^[0-9a-f]+ <.*>:$/ { function_name = $2 }
        $0 ~ /\t(f(i)?(add|sub|subr|mul|div|divr)p?|fsqrt|fprem1?|fscale|frndint)[ \t]/ { print function_name }' | sort -u)
    if [ -n "$found" ]; then
        echo "sse2_arithmetic: $(basename "$library") computes on the x87 unit in: $(paste -sd' ' <<<"$found")" >&2
        status=1
    else
        echo "sse2_arithmetic: $(basename "$library"): no x87 arithmetic"
    fi
done
exit $status
