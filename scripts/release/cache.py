# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The cache of what the release builds make once: static Qts, Qt's source,
Debian 11's packages, sysroots and roots, under ${XDG_CACHE_HOME:-~/.cache}/vornik.

An entry is named WHAT-KEY, its key computed from its key inputs: a text
that holds everything its contents depend on (sources, options, versions)
and the commands that make it, without comments. The entry keeps that text
as .vornik-key-inputs, so that a reader sees why an entry was made anew.

An entry is filled by a program of its own (a step), given an empty
folder to fill and a scratch folder; it counts only once that program
succeeded as a whole: it is filled under another name and moved into
place. VORNIK_CACHE_SHARED may name a second cache, another user's, whose
entries are used as they are and never written.

Two locks per entry, flock(2) on files beside it: NAME.fill, held alone by
the one build that fills it (a second build waits, then uses what the first
made), and NAME.use, held shared by every build that uses the entry, for as
long as it runs. A build that finishes removes only the entries that no
build's record needs and whose both locks it can take alone: no entry in
use or being filled is ever removed or emptied. The filling program
inherits both locks, so that one left running after its build was killed
still holds them.
"""

import ast
import fcntl
import hashlib
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path


class CacheError(Exception):
    """A fill that failed, or a cache that cannot be used."""


def key(inputs):
    """The key of the key inputs: 16 hex digits of their SHA-256."""
    return hashlib.sha256((inputs + "\n").encode()).hexdigest()[:16]


def shell_commands(path):
    """The commands of a bash script, without its comments or layout."""
    return subprocess.run(["bash", "--pretty-print", str(path)], check=True, capture_output=True,
                          text=True).stdout


def cmake_commands(path):
    """The commands of a CMake file, without its comment lines and blank lines."""
    lines = Path(path).read_text(encoding="utf-8").splitlines()
    return "".join(line + "\n" for line in lines if not re.match(r"\s*(#|$)", line))


def python_commands(path, function):
    """The statements of a Python program that FUNCTION runs: its imports,
    that function and every top-level name it uses, and theirs, without
    comments or docstrings."""
    tree = ast.parse(Path(path).read_text(encoding="utf-8"))
    for node in ast.walk(tree):
        body = getattr(node, "body", None)
        if isinstance(body, list) and body and isinstance(body[0], ast.Expr) \
                and isinstance(body[0].value, ast.Constant) and isinstance(body[0].value.value, str):
            node.body = body[1:] or [ast.Pass()]
    defined, lines = {}, []
    for node in tree.body:
        if isinstance(node, (ast.FunctionDef, ast.ClassDef)):
            defined[node.name] = node
        elif isinstance(node, ast.Assign):
            for target in node.targets:
                if isinstance(target, ast.Name):
                    defined[target.id] = node
        elif isinstance(node, (ast.Import, ast.ImportFrom)):
            lines.append(ast.dump(node))
    wanted, seen = [function], []
    while wanted:
        name = wanted.pop()
        if name in seen or name not in defined:
            continue
        seen.append(name)
        wanted += [used.id for used in ast.walk(defined[name]) if isinstance(used, ast.Name)]
    lines += [ast.dump(defined[name]) for name in sorted(seen)]
    return "".join(line + "\n" for line in lines)


def _lock(path, mode):
    """Opens PATH and locks it (fcntl.LOCK_SH or LOCK_EX, | LOCK_NB to try
    once); returns the descriptor, or None when the lock is held elsewhere."""
    descriptor = os.open(path, os.O_RDWR | os.O_CREAT | os.O_CLOEXEC, 0o644)
    try:
        fcntl.flock(descriptor, mode)
    except BlockingIOError:
        os.close(descriptor)
        return None
    return descriptor


class Cache:
    """This user's cache, and the shared one if any, for one build."""

    def __init__(self, root=None, shared=None, say=None):
        base = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
        self.root = Path(root or os.path.join(base, "vornik"))
        shared = shared if shared is not None else os.environ.get("VORNIK_CACHE_SHARED")
        self.shared = Path(shared) if shared else None
        self.say = say or (lambda text: print(f"cache: {text}", file=sys.stderr))
        self.used = []
        self._locks = []

    def __enter__(self):
        return self

    def __exit__(self, *exception):
        self.close()

    def close(self):
        """Lets go of every entry this build used."""
        for descriptor in self._locks:
            os.close(descriptor)
        self._locks = []

    def entry(self, what, inputs, program):
        """The folder of the entry WHAT of the key inputs INPUTS, filled by
        running PROGRAM (a list: a program and its arguments) with an empty
        folder to fill and a scratch folder appended, unless it is whole
        already. Raises CacheError, leaving no entry, when the program fails
        or is killed; its scratch folder is then kept for its log."""
        name = f"{what}-{key(inputs)}"
        if name not in self.used:
            self.used.append(name)
        entry = self.root / name
        if self.shared and (self.shared / name / ".vornik-complete").is_file() and \
                not (entry / ".vornik-complete").is_file():
            return self.shared / name
        self.root.mkdir(parents=True, exist_ok=True)
        use = _lock(f"{entry}.use", fcntl.LOCK_SH)
        self._locks.append(use)
        if (entry / ".vornik-complete").is_file():
            return entry
        fill = _lock(f"{entry}.fill", fcntl.LOCK_EX | fcntl.LOCK_NB)
        if fill is None:
            self.say(f"another build is filling {name}; waiting for it")
            fill = _lock(f"{entry}.fill", fcntl.LOCK_EX)
        try:
            if (entry / ".vornik-complete").is_file():
                return entry
            partial, work = Path(f"{entry}.partial"), Path(f"{entry}.work")
            for folder in (entry, partial, work):
                shutil.rmtree(folder, ignore_errors=True)
            partial.mkdir()
            work.mkdir()
            # Both locks go with the program, should it outlive this build;
            # what it says goes to its log, whose first error names why it
            # failed.
            log = work / "fill.log"
            with open(log, "w", encoding="utf-8") as output:
                status = subprocess.run(list(program) + [str(partial), str(work)], pass_fds=(fill, use),
                                        stdout=output, stderr=subprocess.STDOUT).returncode
            if status != 0:
                shutil.rmtree(partial, ignore_errors=True)
                lines = log.read_text(encoding="utf-8", errors="replace").splitlines()
                why = next((line for line in lines if re.search(r"error:|Error|FAILED", line)),
                           lines[-1] if lines else "no output")
                raise CacheError(f"filling {name} failed (status {status}): {why.strip()} (log: {log})")
            (partial / ".vornik-key-inputs").write_text(inputs + "\n", encoding="utf-8")
            (partial / ".vornik-complete").touch()
            partial.rename(entry)
            shutil.rmtree(work, ignore_errors=True)
            return entry
        finally:
            os.close(fill)

    def finish(self, build):
        """Records the entries this build used as what BUILD (windows,
        linux-portable) needs now, then removes every entry of this user's
        cache, and what a failed fill left, that no build's record names
        and no build uses or fills; says in one line how much that freed."""
        records = self.root / ".needed"
        records.mkdir(parents=True, exist_ok=True)
        record = records / build
        record.with_suffix(".partial").write_text("".join(f"{name}\n" for name in sorted(self.used)))
        record.with_suffix(".partial").rename(record)
        needed = set()
        for other in records.iterdir():
            if other.suffix != ".partial":
                needed.update(other.read_text().split())
        freed = count = 0
        for path in sorted(self.root.iterdir()) if self.root.is_dir() else []:
            name = path.name
            # Entries are folders; the locks beside them stay (a build waiting
            # on one must find the same file when it gets it).
            if name.startswith(".") or not path.is_dir() or path.is_symlink():
                continue
            if path.suffix in (".partial", ".work"):
                name = path.stem
            if name in needed:
                continue
            fill = _lock(self.root / f"{name}.fill", fcntl.LOCK_EX | fcntl.LOCK_NB)
            use = _lock(self.root / f"{name}.use", fcntl.LOCK_EX | fcntl.LOCK_NB) if fill is not None else None
            if use is not None:
                freed += sum(file.stat().st_size for file in path.rglob("*") if file.is_file() and
                             not file.is_symlink())
                count += 1
                shutil.rmtree(path, ignore_errors=True)
            for descriptor in (fill, use):
                if descriptor is not None:
                    os.close(descriptor)
        if count == 0:
            self.say(f"nothing old in {self.root}")
        else:
            self.say(f"removed what no build needs from {self.root} ({count} folders): {freed / 1e6:.1f} MB freed")
