#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Holds a portable Linux program to its policy (packaging/linux-portable/policy.txt).

Usage:
  portable-policy.py POLICY packages
      the Debian 11 packages of the allowed libraries, one per line
  portable-policy.py POLICY check SYSROOT PROGRAM...
      fails, with one line per program, when a program needs a library
      outside the policy, has a run path, or needs a newer version of a
      library's package than one of the oldest systems has
  portable-policy.py POLICY depends SYSROOT PROGRAM
      checks the program as above and prints its Depends line

The minimum version of each package is computed as dpkg-shlibdeps does:
each symbol the program takes from a library has, in the symbols file of
the library's Debian 11 package (in SYSROOT/var/lib/dpkg/info), the
version that introduced it; the package's minimum is the newest of these.
A library without a symbols file falls back on its shlibs file.
"""

import collections
import os
import re
import subprocess
import sys

Library = collections.namedtuple("Library", "soname package systems minimum")


class PolicyError(Exception):
    pass


def read_policy(path):
    """The policy's libraries by soname, and the names of its systems."""
    rows, local = [], {}
    with open(path, encoding="utf-8") as policy:
        for line in policy:
            line = line.split("#", 1)[0].split()
            if line and line[0] == "shlibs.local":
                # As dpkg-shlibdeps reads debian/shlibs.local: a soname's
                # dependency that overrides Debian 11's own.
                local[line[1]] = " ".join(line[2:])
            elif line:
                rows.append(line)
    header, rows = rows[0], rows[1:]
    if header[:2] != ["soname", "debian-11"] or len(header) < 3:
        raise PolicyError(f"{path}: the header row must be: soname debian-11 SYSTEM...")
    systems = header[2:]
    libraries = {}
    for row in rows:
        if len(row) != len(header):
            raise PolicyError(f"{path}: {row[0]} has {len(row)} columns, not {len(header)}")
        cells = {}
        for system, cell in zip(systems, row[2:]):
            if cell == "-":
                cells[system] = None
            else:
                package, _, version = cell.partition("=")
                if not version:
                    raise PolicyError(f"{path}: {row[0]}: {cell} is not package=version")
                cells[system] = (package, version)
        libraries[row[0]] = Library(row[0], row[1], cells, local.pop(row[0], None))
    if local:
        raise PolicyError(f"{path}: shlibs.local names {', '.join(local)}, which no row allows")
    by_package = {}
    for library in libraries.values():
        other = by_package.setdefault(library.package, library)
        if other.systems != library.systems:
            raise PolicyError(f"{path}: {library.soname} and {other.soname} are both in {library.package},"
                              " but their systems' packages differ")
    return libraries, systems


def version_compare(a, relation, b):
    return subprocess.run(["dpkg", "--compare-versions", a, relation, b]).returncode == 0


def newest(versions):
    best = None
    for version in versions:
        if best is None or version_compare(version, "gt", best):
            best = version
    return best


def readelf(program, *options):
    result = subprocess.run(["readelf", "-W", *options, program], capture_output=True, text=True)
    if result.returncode != 0:
        raise PolicyError(f"{os.path.basename(program)} is no ELF program: {result.stderr.strip()}")
    return result.stdout


def program_needs(program):
    """The program's NEEDED libraries, whether it has a run path, and its
    undefined dynamic symbols as (name, version, library or None, weak)."""
    dynamic = readelf(program, "-d")
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.*)\]", dynamic)
    run_path = re.search(r"\((RPATH|RUNPATH)\)", dynamic) is not None
    # The version index of each needed version, and the library it is in.
    files = {}
    current = None
    for line in readelf(program, "-V").splitlines():
        match = re.search(r"File: (\S+)", line)
        if match:
            current = match.group(1)
            continue
        match = re.search(r"Name: (\S+)\s+Flags: \S+\s+Version: (\d+)", line)
        if match and current:
            files[int(match.group(2))] = current
    symbols = []
    for line in readelf(program, "--dyn-syms").splitlines():
        fields = line.split()
        if len(fields) < 8 or fields[6] != "UND" or not fields[0].rstrip(":").isdigit():
            continue
        name = fields[7]
        weak = fields[4] == "WEAK"
        version = library = None
        if "@" in name:
            name, version = name.split("@", 1)
            version = version.lstrip("@")
            index = re.search(r"\((\d+)\)", line)
            if index:
                library = files.get(int(index.group(1)))
        symbols.append((name, version, library, weak))
    return needed, run_path, symbols


class SymbolsFile:
    """One library's entry of a Debian symbols file."""

    def __init__(self, package, templates):
        self.templates = templates  # the dependency templates, main first
        self.symbols = {}  # "name@version" -> (minimum version, template)
        self.package = package


def read_symbols_files(sysroot):
    """Every library's symbols entry in the sysroot, by soname, and every
    shlibs line, by soname."""
    info = os.path.join(sysroot, "var/lib/dpkg/info")
    entries, shlibs = {}, {}
    for name in sorted(os.listdir(info)):
        path = os.path.join(info, name)
        package = name.rsplit(".", 1)[0]
        if name.endswith(".symbols"):
            current = None
            with open(path, encoding="utf-8") as symbols:
                for line in symbols:
                    line = line.rstrip("\n")
                    if not line or line.startswith("#"):
                        continue
                    if line.startswith("|"):
                        current.templates.append(line[1:].strip())
                    elif line.startswith("*"):
                        continue
                    elif line.startswith(" "):
                        fields = line.split()
                        if fields[0].startswith("("):
                            # Tagged symbols (c++, regex, arch=...) are
                            # not in the libraries the policy allows.
                            continue
                        template = int(fields[2]) if len(fields) > 2 and fields[2].isdigit() else 0
                        current.symbols[fields[0]] = (fields[1], template)
                    else:
                        soname, template = line.split(None, 1)
                        current = SymbolsFile(package, [template])
                        entries[soname] = current
        elif name.endswith(".shlibs"):
            with open(path, encoding="utf-8") as lines:
                for line in lines:
                    fields = line.split(None, 2)
                    if len(fields) == 3 and not line.startswith(("udeb:", "#")):
                        base, number, dependency = fields
                        # "libz 1" names libz.so.1, "libdb 5.3" libdb-5.3.so.
                        for soname in (f"{base}.so.{number}", f"{base}-{number}.so"):
                            shlibs[soname] = dependency.strip()
    return entries, shlibs


def minimum_versions(program, sysroot, libraries):
    """The minimum version of each Debian 11 package the program needs, as
    {package: version or None}; raises PolicyError naming what is beyond."""
    needed, run_path, symbols = program_needs(program)
    beyond = [f"library {soname}" for soname in needed if soname not in libraries]
    if run_path:
        beyond.append("a run path")
    entries, shlibs = read_symbols_files(sysroot)
    used = collections.defaultdict(list)  # soname -> minimum versions of the symbols used
    for name, version, library, weak in symbols:
        candidates = [library] if library else needed
        for soname in candidates:
            entry = entries.get(soname)
            found = entry and entry.symbols.get(f"{name}@{version or 'Base'}")
            if found:
                minimum, template = found
                if template != 0:
                    beyond.append(f"{name}@{version or 'Base'}, private to {entry.package}")
                used[soname].append(minimum)
                break
        else:
            if version and version.startswith(("GLIBCXX_", "CXXABI_", "GLIBC_PRIVATE")):
                beyond.append(f"{name}@{version}")
            elif library in entries and not weak:
                beyond.append(f"{name}@{version}, which Debian 11's {library} does not list")
    if beyond:
        raise PolicyError("needs what the policy does not allow: " + ", ".join(beyond))
    minimum = {}
    for soname in needed:
        package = libraries[soname].package
        dependency = libraries[soname].minimum or (shlibs.get(soname) if soname not in entries else None)
        if dependency:
            match = re.fullmatch(rf"{re.escape(package)}(?: \(>= (\S+)\))?", dependency)
            if not match:
                raise PolicyError(f"{soname}'s shlibs line names {dependency}, not {package}")
            version = match.group(1)
        elif soname in entries:
            if entries[soname].package != package:
                raise PolicyError(f"{soname} is in Debian 11's {entries[soname].package}, not {package}")
            version = newest([v for v in used[soname] if v != "0"])
        else:
            raise PolicyError(f"Debian 11 has no symbols or shlibs file for {soname}")
        if package in minimum and minimum[package] and version:
            version = newest([minimum[package], version])
        minimum[package] = version or minimum.get(package)
    return minimum


def depends(program, sysroot, libraries, systems):
    """The Depends entries, one per Debian 11 package: its name on each
    oldest system with the minimum version; raises PolicyError naming each
    system that lacks a package or has it only older."""
    minimum = minimum_versions(program, sysroot, libraries)
    by_package = {library.package: library for library in libraries.values()}
    entries, short = [], []
    for package in sorted(minimum):
        version = minimum[package]
        alternatives = []
        for system in systems:
            cell = by_package[package].systems[system]
            if cell is None:
                short.append(f"{package} (not on {system})")
                continue
            name, oldest = cell
            wanted = version
            epoch = oldest.partition(":")[0] if ":" in oldest else None
            if wanted and name != package and epoch and ":" not in wanted:
                wanted = f"{epoch}:{wanted}"
            if wanted and not version_compare(oldest, "ge", wanted):
                short.append(f"{name} (>= {wanted}), newer than {system}'s {oldest}")
            alternative = f"{name} (>= {wanted})" if wanted else name
            if alternative not in alternatives:
                alternatives.append(alternative)
        entries.append(" | ".join(alternatives))
    if short:
        raise PolicyError("needs what the oldest systems lack: " + ", ".join(short))
    return ", ".join(entries)


def main(arguments):
    if len(arguments) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    policy, command, rest = arguments[0], arguments[1], arguments[2:]
    try:
        libraries, systems = read_policy(policy)
        if command == "packages" and not rest:
            for package in sorted({library.package for library in libraries.values()}):
                print(package)
            return 0
        if command == "depends" and len(rest) == 2:
            try:
                print(depends(rest[1], rest[0], libraries, systems))
            except PolicyError as error:
                raise PolicyError(f"{rest[1]} {error}") from error
            return 0
        if command == "check" and len(rest) >= 2:
            status = 0
            for program in rest[1:]:
                try:
                    depends(program, rest[0], libraries, systems)
                except PolicyError as error:
                    print(f"portable-policy: {program} {error}", file=sys.stderr)
                    status = 1
            return status
    except (PolicyError, OSError) as error:
        print(f"portable-policy: {error}", file=sys.stderr)
        return 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
