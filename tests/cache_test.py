#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The cache every release build shares (scripts/release/cache.py), in a cache of its own (a CTest of test.sh).

Usage: cache_test.py RELEASE_DIR (scripts/release)

Builds are processes of their own, as they are in use; their fills are a
small shell program, fill.sh MODE PARTIAL WORK, which notes each run.
"""

import os
import signal
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest
from pathlib import Path

RELEASE = None

FILL = """\
#!/bin/bash
# A fill: MODE PARTIAL WORK.
set -euo pipefail
mode=$1 partial=$2 work=$3
echo "$mode" >>"$RUNS"
case $mode in
slow)
    [ -z "$(ls -A "$partial")" ] || echo "not empty" >>"$RUNS"
    sleep 1
    echo filled >"$partial/content"
    ;;
fails-at-the-end)
    echo half >"$partial/content"
    echo "the reason" >"$work/log"
    exit 3
    ;;
fails-part-way)
    echo "the reason" >"$work/log"
    false
    echo "as if whole" >"$partial/content"
    ;;
outlives-its-build)
    echo "$$" >"$work/pid"
    echo first >"$partial/content"
    sleep 3
    # Whatever it wrote is still there, as it wrote it.
    [ "$(cat "$partial/content" 2>/dev/null)" = first ] || echo "emptied under the fill" >>"$RUNS"
    echo whole >>"$partial/content"
    ;;
esac
"""

# A build: uses the entry WHAT of INPUTS (filled by fill.sh MODE), prints
# its folder and content, then stays for SECONDS, then finishes as BUILD
# when one is given.
BUILD = """\
import sys, time
sys.path.insert(0, {release!r})
from cache import Cache, CacheError
what, inputs, mode, seconds, build = sys.argv[1:6]
with Cache() as cache:
    try:
        entry = cache.entry(what, inputs, [{fill!r}, mode])
    except CacheError as error:
        print("failed:", error)
        sys.exit(1)
    print(entry, (entry / "content").read_text().strip(), flush=True)
    time.sleep(float(seconds))
    if build != "-":
        cache.finish(build)
"""


class CacheTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.TemporaryDirectory()
        self.dir = Path(self.scratch.name)
        self.fill = self.dir / "fill.sh"
        self.fill.write_text(FILL)
        self.fill.chmod(0o755)
        (self.dir / "build.py").write_text(BUILD.format(release=str(RELEASE), fill=str(self.fill)))
        self.runs = self.dir / "runs"
        self.env = dict(os.environ, XDG_CACHE_HOME=str(self.dir / "cache"), RUNS=str(self.runs))
        self.env.pop("VORNIK_CACHE_SHARED", None)
        self.cache = self.dir / "cache" / "vornik"

    def tearDown(self):
        self.scratch.cleanup()

    def start(self, what, mode="slow", inputs="inputs", seconds=0, build="-", **env):
        return subprocess.Popen([sys.executable, str(self.dir / "build.py"), what, inputs, mode, str(seconds), build],
                                env=dict(self.env, **env), stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def build(self, *arguments, **env):
        process = self.start(*arguments, **env)
        out, err = process.communicate(timeout=60)
        return process.returncode, out.strip(), err

    def runs_of(self):
        return self.runs.read_text().split() if self.runs.exists() else []

    def entry(self, what, inputs="inputs"):
        sys.path.insert(0, str(RELEASE))
        from cache import key
        return self.cache / f"{what}-{key(inputs)}"

    def whole(self, what, inputs="inputs"):
        return (self.entry(what, inputs) / ".vornik-complete").is_file()

    def wait_for(self, condition, seconds=20):
        deadline = time.monotonic() + seconds
        while not condition():
            self.assertLess(time.monotonic(), deadline, "waited in vain")
            time.sleep(0.05)

    def test_two_builds_at_once_fill_the_entry_once(self):
        first = self.start("shared")
        time.sleep(0.3)
        code, second, err = self.build("shared")
        out, _ = first.communicate(timeout=60)
        self.assertEqual(self.runs_of(), ["slow"])
        self.assertTrue(out.strip().endswith(" filled"), out)
        self.assertEqual(second, out.strip())
        self.assertIn("waiting for it", err)
        self.assertEqual((self.entry("shared") / ".vornik-key-inputs").read_text(), "inputs\n")

    def test_a_failed_fill_leaves_nothing_that_counts(self):
        for mode in ("fails-at-the-end", "fails-part-way"):
            with self.subTest(mode):
                code, out, _ = self.build(mode, mode)
                self.assertNotEqual(code, 0)
                self.assertFalse(self.whole(mode))
                self.assertEqual((Path(f"{self.entry(mode)}.work") / "log").read_text(), "the reason\n")
        code, out, _ = self.build("fails-part-way", "slow")
        self.assertEqual((code, out.split()[-1]), (0, "filled"), "the next build fills it afresh")
        self.assertFalse(Path(f"{self.entry('fails-part-way')}.work").exists(), "and removes the failed one's scratch")

    def test_a_fill_killed_with_its_build_leaves_no_entry(self):
        builder = self.start("killed", "outlives-its-build")
        pid = Path(f"{self.entry('killed')}.work") / "pid"
        self.wait_for(lambda: pid.is_file() and pid.read_text().strip())
        os.kill(int(pid.read_text()), signal.SIGKILL)
        builder.kill()
        builder.communicate()
        self.assertFalse(self.whole("killed"))
        code, out, _ = self.build("killed", "slow")
        self.assertEqual((code, out.split()[-1]), (0, "filled"), "the next build fills it afresh")

    def test_a_fill_that_outlives_its_build_keeps_the_entry_from_the_next(self):
        builder = self.start("orphan", "outlives-its-build")
        pid = Path(f"{self.entry('orphan')}.work") / "pid"
        self.wait_for(lambda: pid.is_file() and pid.read_text().strip())
        # Its output stays open while the fill runs: the build alone ends.
        builder.kill()
        builder.wait()
        # The next build waits for the orphaned fill instead of emptying the
        # folder it writes into, then fills the entry itself.
        code, out, err = self.build("orphan", "slow")
        self.assertEqual(code, 0, err)
        self.assertIn("waiting for it", err)
        self.assertEqual(self.runs_of(), ["outlives-its-build", "slow"])
        builder.communicate()

    def test_a_shared_cache_is_read_and_never_written(self):
        shared = self.dir / "shared"
        self.build("lent", XDG_CACHE_HOME=str(shared))
        entry = shared / "vornik" / self.entry("lent").name
        self.assertTrue(entry.is_dir())
        subprocess.run(["chmod", "-R", "a-w", str(shared)], check=True)
        try:
            self.runs.write_text("")
            code, out, _ = self.build("lent", VORNIK_CACHE_SHARED=str(shared / "vornik"))
            self.assertEqual((code, out, self.runs_of()), (0, f"{entry} filled", []))
        finally:
            subprocess.run(["chmod", "-R", "u+w", str(shared)], check=True)

    def test_a_finished_build_removes_only_what_no_build_needs_or_uses(self):
        self.assertEqual(self.build("needed", "slow", "inputs", 0, "first")[0], 0)
        self.assertEqual(self.build("unneeded")[0], 0)
        # Another build uses an entry no record names, and one fills another.
        user = self.start("in-use", "slow", "inputs", 30)
        self.wait_for(lambda: self.whole("in-use"))
        filler = self.start("being-filled", "outlives-its-build")
        self.wait_for(lambda: Path(f"{self.entry('being-filled')}.work/pid").is_file())
        code, out, err = self.build("needed", "slow", "new inputs", 0, "first")
        self.assertEqual(code, 0, err)
        self.assertTrue(self.whole("needed", "new inputs"), "the entry a build needs now stays")
        self.assertFalse(self.whole("needed"), "the one it needed before goes")
        self.assertFalse(self.entry("unneeded").exists(), "as does one no build needs")
        self.assertTrue(self.whole("in-use"), "but not one a running build uses")
        self.assertTrue(Path(f"{self.entry('being-filled')}.partial").is_dir(), "nor one being filled")
        self.assertRegex(err, r"cache: removed what no build needs from .* \(2 folders\): [0-9.]+ MB freed")
        filler.communicate(timeout=60)
        user.kill()
        user.communicate()
        self.assertNotIn("emptied under the fill", self.runs_of())

    def test_a_build_whose_own_cache_stayed_empty_finishes(self):
        shared = self.dir / "shared"
        self.build("lent", XDG_CACHE_HOME=str(shared))
        code, out, err = self.build("lent", "slow", "inputs", 0, "rebuild", XDG_CACHE_HOME=str(self.dir / "own"),
                                    VORNIK_CACHE_SHARED=str(shared / "vornik"))
        self.assertEqual(code, 0, err)
        self.assertIn(f"cache: nothing old in {self.dir / 'own' / 'vornik'}", err)


class KeyTest(unittest.TestCase):
    def setUp(self):
        sys.path.insert(0, str(RELEASE))
        import cache
        self.cache = cache
        self.scratch = tempfile.TemporaryDirectory()
        self.dir = Path(self.scratch.name)

    def tearDown(self):
        self.scratch.cleanup()

    def write(self, name, text):
        (self.dir / name).write_text(textwrap.dedent(text))
        return self.dir / name

    def test_keys_follow_the_commands_not_their_comments_or_layout(self):
        shell = self.cache.shell_commands
        one = self.write("one.sh", "#!/bin/bash\n# one comment\nset -e\necho  \"a\"\n")
        two = self.write("two.sh", "#!/bin/bash\n# another comment\n\nset -e\necho \"a\" # said\n")
        three = self.write("three.sh", "#!/bin/bash\nset -e\necho \"b\"\n")
        self.assertEqual(shell(one), shell(two))
        self.assertNotEqual(shell(one), shell(three))
        cmake = self.cache.cmake_commands
        self.assertEqual(cmake(self.write("one.cmake", "# one\nset(A 1)\n\n  # two\nset(B 2)\n")),
                         cmake(self.write("two.cmake", "set(A 1)\nset(B 2)\n")))
        python = self.cache.python_commands
        one = self.write("one.py", '''\
            import os

            def used():
                """Said."""
                return os.sep  # why

            def entry():
                return used()

            def other():
                return 1
            ''')
        two = self.write("two.py", "import os\ndef used():\n    return os.sep\ndef entry():\n    return used()\n"
                                   "def other():\n    return 2\n")
        three = self.write("three.py", "import os\ndef used():\n    return os.name\ndef entry():\n    return used()\n")
        self.assertEqual(python(one, "entry"), python(two, "entry"), "comments, docstrings, unused neighbours")
        self.assertNotEqual(python(two, "entry"), python(three, "entry"), "what it calls")


if __name__ == "__main__":
    RELEASE = Path(sys.argv.pop(1)).resolve()
    unittest.main(verbosity=2)
