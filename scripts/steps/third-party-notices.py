#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""The third-party notices of a program linked with a static Qt, from the build.

record QT_SOURCE QT_BUILD OUT_DIR
    After Qt is built: which of Qt's third-party parts (each described by a
    qt_attribution.json of Qt's source) went into which of Qt's static
    libraries, read from the build's own dependency records, with the
    attributions and their licence texts. Written to OUT_DIR.

write RECORD_DIR LINK_MAP OUT_FILE COMPILER [linux SYSROOT]
    After the program is linked: the notices for what the linker really took
    (its map), the Qt libraries and plugins and the third-party parts inside
    them, and the runtime of the compiler named (such as "GCC 12.2.0"), with
    every licence text. For vornik.exe, with lines that end in CR LF for
    Windows 7's Notepad; with "linux", for the portable Linux program, built
    against SYSROOT, with plain line ends.
"""

import json
import os
import re
import shutil
import subprocess
import sys

RECORD = "record.json"


def fail(message):
    print(f"third-party-notices: {message}", file=sys.stderr)
    sys.exit(1)


def walk_sorted(top):
    """os.walk in name order, so that what is read from it comes out the same
    on every machine."""
    for folder, folders, files in os.walk(top):
        folders.sort()
        yield folder, folders, sorted(files)


def read_attributions(source):
    """Every attribution under src/, as (folder, entry), the folder relative."""
    found = []
    for folder, _, files in walk_sorted(os.path.join(source, "src")):
        if "qt_attribution.json" not in files:
            continue
        path = os.path.join(folder, "qt_attribution.json")
        with open(path, encoding="utf-8") as handle:
            # Qt's files hold line breaks inside strings and repeat keys; the
            # last of a repeated key is the one Qt's own scanner reads.
            data = json.loads(handle.read(), strict=False)
        for entry in data if isinstance(data, list) else [data]:
            found.append((os.path.relpath(folder, source), entry))
    return found


def covers(folder, entry, path):
    """Whether a source file (relative to Qt's source) is part of the entry."""
    if entry.get("Path"):
        scope = os.path.normpath(os.path.join(folder, entry["Path"]))
        return path == scope or path.startswith(scope + "/")
    if entry.get("Files"):
        names = re.split(r"[\s,]+", entry["Files"].strip())
        return path in {os.path.normpath(os.path.join(folder, name)) for name in names if name}
    return path.startswith(folder + "/")


def ninja(build, *arguments):
    return subprocess.run(["ninja", "-C", build, *arguments], check=True, capture_output=True,
                          text=True).stdout


def record(source, build, out):
    source = os.path.realpath(source)
    attributions = read_attributions(source)
    folders = sorted({folder for folder, _ in attributions})

    # Every object's sources and headers, as ninja recorded them.
    sources_of = {}
    current = None
    for line in ninja(build, "-t", "deps").splitlines():
        if line and not line.startswith(" "):
            current = line.split(":", 1)[0]
            sources_of[current] = []
        elif line.strip() and current is not None:
            path = os.path.realpath(line.strip())
            if path.startswith(source + "/"):
                sources_of[current].append(os.path.relpath(path, source))

    # A target's objects lie in .../CMakeFiles/<target>.dir/.
    def target_of(object_path):
        match = re.search(r"CMakeFiles/([^/]+)\.dir/", object_path)
        return match.group(1) if match else None

    parts = {}
    for object_path, paths in sources_of.items():
        target = target_of(object_path)
        if target is None:
            continue
        for path in paths:
            if any(path.startswith(folder + "/") for folder in folders):
                parts.setdefault(target, set()).add(path)

    # Each static library and the target that made it.
    archives = {}
    for folder, _, files in [walked for top in ("lib", "plugins") for walked in walk_sorted(os.path.join(build, top))]:
        for name in files:
            if not name.endswith(".a"):
                continue
            archive = os.path.relpath(os.path.join(folder, name), build)
            for line in ninja(build, "-t", "query", archive).splitlines():
                target = target_of(line)
                if target is not None:
                    archives[name] = target
                    break

    os.makedirs(out, exist_ok=True)
    entries = []
    for folder, entry in attributions:
        # One licence file, or a list of them where a part is under several.
        copied = []
        for licence_file in licence_files_of(entry):
            licence = os.path.normpath(os.path.join(folder, licence_file))
            os.makedirs(os.path.join(out, os.path.dirname(licence)), exist_ok=True)
            shutil.copyfile(os.path.join(source, licence), os.path.join(out, licence))
            copied.append(licence)
        entry.pop("LicenseFile", None)
        entry["LicenseFiles"] = copied
        entries.append({"folder": folder, "entry": entry})
    for licence in ("LICENSES/LGPL-3.0-only.txt", "LICENSES/GPL-3.0-only.txt"):
        os.makedirs(os.path.join(out, "LICENSES"), exist_ok=True)
        shutil.copyfile(os.path.join(source, licence), os.path.join(out, licence))
    with open(os.path.join(out, RECORD), "w", encoding="utf-8") as handle:
        json.dump({"qt": qt_version(source), "archives": archives,
                   "parts": {t: sorted(p) for t, p in parts.items()}, "attributions": entries},
                  handle, indent=1, ensure_ascii=False, sort_keys=True)


def licence_files_of(entry):
    files = entry.get("LicenseFiles")
    if isinstance(files, str):
        files = [files]
    return list(files or []) + ([entry["LicenseFile"]] if entry.get("LicenseFile") else [])


def qt_version(source):
    """Qt's own version and the Debian source version it was built from, as
    the source says them."""
    with open(os.path.join(source, ".cmake.conf"), encoding="utf-8") as handle:
        match = re.search(r'QT_REPO_MODULE_VERSION\s+"([^"]+)"', handle.read())
    if not match:
        fail(f"{source}/.cmake.conf names no Qt version")
    version = {"upstream": match.group(1)}
    changelog = os.path.join(source, "debian", "changelog")
    if os.path.exists(changelog):
        with open(changelog, encoding="utf-8") as handle:
            debian = re.match(r"\S+ \(([^)]+)\)", handle.readline())
        if debian:
            version["debian"] = debian.group(1)
    return version


def linked_targets(link_map, archives):
    """The Qt targets whose archives or objects the linker took."""
    targets = set()
    runtime = set()
    for line in link_map.splitlines():
        for match in re.finditer(r"([^\s()]+\.a)\(([^)]+)\)", line):
            name = os.path.basename(match.group(1))
            if name in archives:
                targets.add(archives[name])
            else:
                runtime.add(name)
        for match in re.finditer(r"objects-[A-Za-z]+/([^/\s]+)/", line):
            targets.add(match.group(1))
    return targets, runtime


def text_of(path):
    with open(path, encoding="utf-8", errors="replace") as handle:
        return handle.read().rstrip() + "\n"


def write(record_dir, map_file, out_file, compiler, system="windows", sysroot=None):
    linux = system == "linux"
    program = "vornik" if linux else "vornik.exe"
    with open(os.path.join(record_dir, RECORD), encoding="utf-8") as handle:
        data = json.load(handle)
    with open(map_file, encoding="utf-8", errors="replace") as handle:
        targets, runtime = linked_targets(handle.read(), data["archives"])
    qt_libraries = sorted(name for name, target in data["archives"].items() if target in targets)
    if not qt_libraries:
        fail(f"the link map {map_file} names none of Qt's libraries")
    sources = set()
    for target in targets:
        sources.update(data["parts"].get(target, []))

    rule = "=" * 78 + "\n"
    out = []
    out.append(f"THIRD-PARTY NOTICES for {program}\n\n")
    out.append(f"{program} is licensed under the GNU General Public License, version 3 or\n"
               f"any later version (LICENSE.txt). It links, statically, the parts below.\n"
               f"Whoever passes {program} on passes on this file, LICENSE.txt and the\n"
               "source archive vornik-<version>-source.tar.xz with it: that archive holds\n"
               "the program's source and Qt's source exactly as built, with the way to\n"
               "rebuild both and to relink the program with a changed Qt.\n\n")
    out.append(rule)
    qt = data["qt"]
    out.append(f"Qt {qt['upstream']} (qtbase), built from Debian's qt6-base source"
               + (f" {qt['debian']}" if qt.get("debian") else "") + "\n")
    out.append("Libraries and plugins linked: " + ", ".join(qt_libraries) + "\n")
    out.append("https://www.qt.io/\n\n")
    out.append("Qt is licensed to this program under the GNU Lesser General Public License,\n"
               "version 3 (below), which also takes in the GNU General Public License,\n"
               "version 3 (below). Copyright (C) The Qt Company Ltd. and other contributors.\n\n")

    parts = []
    for item in data["attributions"]:
        folder, entry = item["folder"], item["entry"]
        if any(covers(folder, entry, path) for path in sources):
            parts.append(entry)
    parts.sort(key=lambda entry: entry.get("Name", entry.get("Id", "")).lower())
    out.append("Third-party parts inside Qt's linked libraries:\n")
    for entry in parts:
        out.append(f"  - {entry.get('Name', entry.get('Id'))}\n")
    out.append("\n")
    for entry in parts:
        out.append(rule)
        out.append(f"{entry.get('Name', entry.get('Id'))}")
        if entry.get("Version"):
            out.append(f", version {entry['Version']}")
        out.append("\n")
        if entry.get("Homepage"):
            out.append(f"{entry['Homepage']}\n")
        out.append(f"Used in Qt: {' '.join(entry.get('QtUsage', '').split())}\n")
        out.append(f"License: {entry.get('License', '')}" +
                   (f" ({entry['LicenseId']})" if entry.get("LicenseId") else "") + "\n\n")
        if entry.get("Copyright"):
            out.append(entry["Copyright"].strip() + "\n\n")
        for licence in entry.get("LicenseFiles", []):
            out.append(text_of(os.path.join(record_dir, licence)) + "\n")

    # The compiler's runtime, as the link map names its libraries.
    gcc = sorted(name for name in runtime if name in ("libstdc++.a", "libgcc.a", "libgcc_eh.a"))
    mingw = sorted(name for name in runtime
                   if name in ("libpthread.a", "libwinpthread.a", "libmingw32.a", "libmingwex.a", "libmsvcrt.a",
                               "libmoldname.a"))
    if gcc:
        out.append(rule)
        out.append("GCC runtime libraries (" + ", ".join(gcc) + f"), {compiler}\n")
        out.append("https://gcc.gnu.org/\n\n")
        out.append("Licensed under the GNU General Public License, version 3, with the GCC\n"
                   "Runtime Library Exception, version 3.1, which allows linking them into a\n"
                   "program under any licence. As Debian ships them:\n\n")
        copyright = (os.path.join(sysroot, "usr/share/doc/gcc-12-base/copyright") if linux
                     else "/usr/share/doc/gcc-mingw-w64-base/copyright")
        out.append(text_of(copyright) + "\n")
    if mingw:
        out.append(rule)
        out.append("MinGW-w64 runtime (" + ", ".join(mingw) + "): the C runtime's start-up\n"
                   "and support code, and winpthreads (libpthread.a)\n")
        out.append("https://www.mingw-w64.org/\n\n")
        out.append("As Debian ships them:\n\n")
        out.append(text_of("/usr/share/doc/mingw-w64-common/copyright") + "\n")

    if linux and "libc_nonshared.a" in runtime:
        out.append(rule)
        out.append("The GNU C Library's libc_nonshared.a (small wrappers that glibc links into\n"
                   "every program), from Debian 11's libc6-dev\n")
        out.append("https://www.gnu.org/software/libc/\n\n")
        out.append("Licensed under the GNU Lesser General Public License, version 2.1 or later,\n"
                   "with the exception that allows linking it into any program. As Debian\n"
                   "ships it:\n\n")
        out.append(text_of(os.path.join(sysroot, "usr/share/doc/libc6/copyright")) + "\n")

    out.append(rule)
    out.append("GNU Lesser General Public License, version 3\n\n")
    out.append(text_of(os.path.join(record_dir, "LICENSES/LGPL-3.0-only.txt")) + "\n")
    out.append(rule)
    out.append("GNU General Public License, version 3\n\n")
    out.append(text_of(os.path.join(record_dir, "LICENSES/GPL-3.0-only.txt")))

    text = "".join(out).replace("\r\n", "\n")
    if linux:
        with open(out_file, "w", encoding="utf-8", newline="") as handle:
            handle.write(text)
        return
    with open(out_file, "w", encoding="utf-8-sig", newline="") as handle:  # the mark tells Notepad it is UTF-8
        handle.write(text.replace("\n", "\r\n"))


def main(arguments):
    if len(arguments) == 4 and arguments[0] == "record":
        record(*arguments[1:])
    elif len(arguments) == 5 and arguments[0] == "write":
        write(*arguments[1:])
    elif len(arguments) == 7 and arguments[0] == "write" and arguments[5] == "linux":
        write(*arguments[1:])
    else:
        fail("usage: third-party-notices.py record QT_SOURCE QT_BUILD OUT_DIR"
             " | write RECORD_DIR LINK_MAP OUT_FILE COMPILER [linux SYSROOT]")


if __name__ == "__main__":
    main(sys.argv[1:])
