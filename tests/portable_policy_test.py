#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The portable policy's check and Depends, on small programs built here (a CTest of test.sh).

Usage: portable_policy_test.py STEPS_DIR (scripts/steps)

Each case builds a program with this machine's C compiler, writes a policy
and a sysroot that holds only Debian symbols files, and runs
portable-policy.py depends on them: the minimum versions come from the
symbols of the program's own dynamic symbol table, as dpkg-shlibdeps takes
them, and a program beyond the policy fails with one line naming why.
"""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPTS = None

# This machine's glibc (2.36) versions its start-up symbol 2.34 and exp 2.29.
SYMBOLS = """\
libc.so.6 libc6 #MINVER#
| libc6 (>> 2.36), libc6 (<< 2.37)
* Build-Depends-Package: libc-dev
 GLIBC_PRIVATE@GLIBC_PRIVATE 0 1
 __libc_start_main@GLIBC_2.34 2.34
 __libc_start_main@GLIBC_2.2.5 2.2.5
 __cxa_finalize@GLIBC_2.2.5 2.2.5
libm.so.6 libc6 #MINVER#
 exp@GLIBC_2.29 2.29
 exp@GLIBC_2.2.5 2.2.5
"""

HEADER = "soname debian-11 old-1 old-2\n"
LIBC = "libc.so.6 libc6 libc6=2.36-9 libc6=2.40-1\n"
LIBM = "libm.so.6 libc6 libc6=2.36-9 libc6=2.40-1\n"

MAIN = "int main(void) { return 0; }\n"
EXP = "#include <math.h>\nint main(int c, char **v) { (void)v; return (int)exp((double)c); }\n"
PUTS = "#include <stdio.h>\nint main(void) { puts(\"x\"); return 0; }\n"

# Symbols for libc.so.6 alone: libm then has only the shlibs line below.
LIBC_SYMBOLS = SYMBOLS[:SYMBOLS.index("libm.so.6")]
LIBM_SHLIBS = "libm 6 libc6 (>= 2.99)\n"


def case(name, source, rows, depends=None, error=None, flags=(), symbols=SYMBOLS, shlibs=""):
    """A program, a policy and a sysroot's symbols and shlibs files, and
    either the Depends line or words of the one error line expected."""
    return dict(name=name, source=source, rows=rows, depends=depends, error=error, flags=list(flags),
                symbols=symbols, shlibs=shlibs)


CASES = [
    case("the newest symbol of each package gives its minimum",
         EXP, LIBC + LIBM, depends="libc6 (>= 2.34)", flags=["-lm"]),
    case("a minimum newer than an oldest system's version fails, naming both",
         EXP, (LIBC + LIBM).replace("2.36-9", "2.31-13"), flags=["-lm"],
         error="libc6 (>= 2.34), newer than old-1's 2.31-13"),
    case("a system that lacks the package fails",
         MAIN, "libc.so.6 libc6 - libc6=2.40-1\n", error="libc6 (not on old-1)"),
    case("a policy whose rows of one package disagree fails",
         MAIN, LIBC + LIBM.replace("2.36-9", "2.31-13"), error="libm.so.6 and libc.so.6 are both in libc6"),
    case("a library outside the policy fails",
         EXP, LIBC, flags=["-lm"], error="library libm.so.6"),
    case("a run path fails",
         MAIN, LIBC, flags=["-Wl,-rpath,/opt/lib"], error="a run path"),
    case("a symbol the symbols file does not list fails",
         PUTS, LIBC, error="puts@GLIBC_2.2.5, which Debian 11's libc.so.6 does not list"),
    case("another name on a system, with an epoch the minimum lacks, is an alternative with that epoch",
         MAIN, "libc.so.6 libc6 libc6=2.36-9 libc-old=1:2.40-1\n", depends="libc6 (>= 2.34) | libc-old (>= 1:2.34)"),
    case("a library without a symbols file takes its shlibs line's version",
         EXP, LIBC + LIBM, flags=["-lm"], symbols=LIBC_SYMBOLS, shlibs=LIBM_SHLIBS,
         error="libc6 (>= 2.99), newer than old-1's 2.36-9"),
    case("a shlibs.local line of the policy overrides it",
         EXP, LIBC + LIBM + "shlibs.local libm.so.6 libc6 (>= 2.29)\n", flags=["-lm"], symbols=LIBC_SYMBOLS,
         shlibs=LIBM_SHLIBS, depends="libc6 (>= 2.34)"),
]


class PortablePolicy(unittest.TestCase):
    def run_case(self, case):
        with tempfile.TemporaryDirectory() as scratch:
            program = os.path.join(scratch, "program")
            subprocess.run(["cc", "-x", "c", "-", "-o", program, *case["flags"]], input=case["source"], text=True,
                           check=True)
            info = os.path.join(scratch, "sysroot/var/lib/dpkg/info")
            os.makedirs(info)
            for suffix in ("symbols", "shlibs"):
                with open(os.path.join(info, f"libc6.{suffix}"), "w", encoding="utf-8") as handle:
                    handle.write(case[suffix])
            policy = os.path.join(scratch, "policy.txt")
            with open(policy, "w", encoding="utf-8") as handle:
                handle.write("# a policy of the test's own\n" + HEADER + case["rows"])
            return subprocess.run([sys.executable, os.path.join(SCRIPTS, "portable-policy.py"), policy, "depends",
                                   os.path.join(scratch, "sysroot"), program], capture_output=True, text=True)

    def test_cases(self):
        for case in CASES:
            with self.subTest(case["name"]):
                result = self.run_case(case)
                if case["depends"] is not None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertEqual(result.stdout.strip(), case["depends"])
                else:
                    self.assertEqual(result.returncode, 1, result.stdout)
                    lines = result.stderr.splitlines()
                    self.assertEqual(len(lines), 1, result.stderr)
                    self.assertIn(case["error"], lines[0])

    def test_packages_are_the_debian_11_names_once_each(self):
        result = subprocess.run([sys.executable, os.path.join(SCRIPTS, "portable-policy.py"),
                                 os.path.join(SCRIPTS, "..", "..", "packaging/linux-portable/policy.txt"), "packages"],
                                capture_output=True, text=True, check=True)
        packages = result.stdout.split()
        self.assertEqual(len(packages), len(set(packages)))
        self.assertIn("libc6", packages)
        self.assertIn("libgcc-s1", packages)


if __name__ == "__main__":
    SCRIPTS = os.path.realpath(sys.argv.pop(1))
    unittest.main()
