#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds, tests and packs a release of Vornik: the one driver of every release build.

Usage, from anywhere (scripts/windows.sh and scripts/linux-portable.sh run it):
    driver.py RELEASE [--no-tests] [--package-version VERSION] [--out DIR]
    driver.py --prepare RELEASE...

RELEASE is a release folder of scripts/release/targets.txt (windows,
linux-portable, debian-12): the driver takes that table's rows for it and
runs the same fixed steps for each, in this order, each a program of
scripts/steps/ given its inputs as arguments:

  machine   the Debian packages the release needs (once; root only for
            apt-get)
  qt        each target's static Qt: the driver writes its build script
            (build/qt/qt-TARGET.sh) from cmake/qt/, and runs it into the
            cache; the script's text, Qt's source and the tools' versions
            are its key; Linux targets first get their Debian 11 sysroot
  program   configures and builds the target's preset against its Qt
  test      the target's tests where its row says they run, and its checks
  stage     what users get of the target, stripped and dated
  pack      the release's packages: the one Windows installer, the portable
            tarballs and .debs with their apt repository, the Debian 12
            package; then the release's checks, as users would use them
  source    the source archive: the project, Qt's source, the Qt build
            scripts that ran, and REBUILD.txt, which names them and the
            commands for the program
  sums      SHA256SUMS, and the folder moved into place, build/RELEASE

--no-tests makes the same bytes without the tests and checks (a rebuild
compares bytes with files already tested). --package-version packs under
another version (the checks publish a later one); --out writes elsewhere
than build/RELEASE. VORNIK_SIGNATURES names the detached signatures of a
signed Windows release (scripts/sign-release.sh), attached as they are
made. --prepare fills the cache (Qts, sysroots, test systems) for the
releases and builds nothing else. A failure ends it with one line naming
what failed, and build/RELEASE is written only once everything passed.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from cache import Cache, CacheError, cmake_commands, python_commands, shell_commands  # noqa: E402

PROJECT = Path(__file__).resolve().parents[2]
STEPS = PROJECT / "scripts" / "steps"
BUILD = PROJECT / "build"
ARCHIVE_RECORD = PROJECT / "SOURCE-ARCHIVE.txt"


class Failure(Exception):
    """What failed, in one line."""


def fail(message):
    raise Failure(message)


def say(message):
    print(f"release: {message}", file=sys.stderr, flush=True)


class timed:
    """Says how long a step took, for the timeline in docs/performance.md."""

    def __init__(self, what):
        self.what = what

    def __enter__(self):
        self.start = time.monotonic()

    def __exit__(self, *exception):
        if exception[0] is None:
            seconds = round(time.monotonic() - self.start)
            say(f"{self.what} took {seconds // 60} min {seconds % 60} s")


def run(argv, what, **options):
    """Runs a step or a tool; fails naming WHAT unless it succeeds. Returns
    what it printed when asked to capture it."""
    capture = options.pop("capture", False)
    options.setdefault("stdout", subprocess.PIPE if capture else None)
    result = subprocess.run([str(part) for part in argv], text=True, **options)
    if result.returncode != 0:
        fail(f"{what} failed (above)")
    return result.stdout.strip() if capture else None


@dataclass
class Target:
    """A row of targets.txt."""
    name: str
    release: str
    preset: str
    triple: str
    arch: str
    qt: str
    tests: str
    pack: str
    files: list

    @property
    def build(self):
        return BUILD / self.preset


def read_targets():
    targets, header = [], None
    for line in (PROJECT / "scripts" / "release" / "targets.txt").read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        fields = line.split()
        if header is None:
            header = fields
            continue
        row = dict(zip(header, fields[:len(header) - 1]))
        row["name"] = row.pop("target")
        files = [] if fields[len(header) - 1:] == ["-"] else fields[len(header) - 1:]
        targets.append(Target(files=files, **row))
    return targets


# What the source is: the project's version, its commit and the commit's
# time, from git or, unpacked from a source archive, from the record that
# archive holds.
def project_version():
    for line in (PROJECT / "CMakeLists.txt").read_text(encoding="utf-8").splitlines():
        if line.startswith("project(vornik VERSION "):
            return line.split()[2]
    fail("no version in CMakeLists.txt")


def archive_record(field):
    for line in ARCHIVE_RECORD.read_text(encoding="utf-8").splitlines():
        if line.startswith(field + " "):
            return line[len(field) + 1:]
    fail(f"SOURCE-ARCHIVE.txt names no {field}")


def source_date():
    if ARCHIVE_RECORD.exists():
        return archive_record("commit-time")
    return run(["git", "-C", PROJECT, "log", "-1", "--format=%ct"], "reading the commit's time", capture=True)


def debian_versions(packages):
    result = subprocess.run(["dpkg-query", "-W", "-f=${Package} ${Version}\\n"] + packages, capture_output=True,
                            text=True)
    if result.returncode != 0:
        fail(f"not all of {' '.join(packages)} are installed")
    return result.stdout


def sha256(path):
    return run(["sha256sum", path], f"reading {path}", capture=True).split()[0]


# Qt's source: the archive beside the project where the project comes from a
# source archive, else Debian's qt6-base source of the version installed
# here, with Debian's patches, packed once into such an archive.
def qt_source(cache):
    if ARCHIVE_RECORD.exists():
        name, checksum = archive_record("qt-source").split()
        path = PROJECT.parent / name
        if not path.is_file():
            fail(f"{name} is not beside the project's folder, where the source archive put it")
        if sha256(path) != checksum:
            fail(f"{name} is not the one the source archive holds")
        return path
    version = debian_versions(["qt6-base-dev"]).split()[1]
    showsrc = run(["apt-cache", "showsrc", "qt6-base"], "apt-cache", capture=True)
    checksums = None
    for record in showsrc.split("\n\n"):
        if f"\nVersion: {version}\n" in f"\n{record}\n":
            checksums = record.split("Checksums-Sha256:\n", 1)[1].split("\n")
            checksums = "\n".join(line for line in checksums if line.startswith(" "))
    if not checksums:
        fail(f"no qt6-base {version} source is known to apt (is there a deb-src line for bookworm?)")
    packer = STEPS / "qt-source.sh"
    inputs = (f"Debian qt6-base {version}, whose files are:\n{checksums}\npacked by:\n" + shell_commands(packer)
              + shell_commands(STEPS / "reproducible-tar.sh"))
    entry = cache.entry(f"qt6-base-{version}-source", inputs, [packer, version])
    return entry / f"qt6-base-{version}-source.tar.xz"


def qt_options(name):
    """The CMake options and the Debian packages of cmake/qt/common.txt and
    cmake/qt/NAME.txt, and the files they include."""
    options, packages = [], []

    def read(file):
        for line in (PROJECT / "cmake" / "qt" / file).read_text(encoding="utf-8").splitlines():
            if not line or line.startswith("#"):
                continue
            if line.startswith("include="):
                read(line[len("include="):])
            elif line.startswith("packages="):
                packages.extend(line[len("packages="):].split())
            elif line.startswith("-D"):
                options.append(line)
            else:
                fail(f"cmake/qt/{file}: cannot read the line: {line}")
    read("common.txt")
    read(f"{name}.txt")
    return options, packages


def qt_recipe(target, version, options):
    """The script that builds the target's static Qt, as the build runs it
    and the source archive ships it."""
    toolchain = next((option.split("=", 1)[1] for option in options if option.startswith("-DCMAKE_TOOLCHAIN_FILE=")),
                     None)
    sysroot = target.qt == "linux"
    arguments = "[--configure] PROJECT QT_SOURCE " + ("SYSROOT " if sysroot else "") + "PREFIX WORK"
    lines = [
        "#!/bin/sh",
        "# SPDX-FileCopyrightText: 2026 The Vornik developers",
        "# SPDX-License-Identifier: GPL-3.0-or-later",
        f"# Qt {version} for {target.name}, static, as Vornik's release build makes it:",
        "# scripts/release/driver.py writes this script from cmake/qt/common.txt and",
        f"# cmake/qt/{target.qt}.txt, runs it, and packs it into the source archive.",
        f"# Usage: qt-{target.name}.sh {arguments}",
        "#   PROJECT    the vornik folder of the source archive (its toolchain file)",
        "#   QT_SOURCE  Qt's source: its archive, or the folder it unpacks into,",
        "#              changed as you like",
    ]
    if sysroot:
        lines.append("#   SYSROOT    the Debian 11 sysroot (scripts/steps/sysroot.sh makes it)")
    lines += [
        "#   PREFIX     where Qt is installed",
        "#   WORK       a folder to build in",
        "#   --configure  stop once Qt is configured",
        "set -eu",
        'configure_only=',
        'if [ "$1" = --configure ]; then configure_only=1; shift; fi',
        'project=$(realpath "$1")',
        'source=$(realpath "$2")',
    ]
    if sysroot:
        lines += ['VORNIK_SYSROOT=$(realpath "$3")', "shift", "export VORNIK_SYSROOT"]
    lines += [
        'prefix=$(realpath -m "$3")',
        'work=$(realpath -m "$4")',
        'mkdir -p "$work"',
        'if [ -d "$source" ]; then',
        '    qt=$source',
        "else",
        '    tar -xJf "$source" -C "$work"',
        "    qt=$(find \"$work\" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)",
        "fi",
        "# Resources compiled into Qt dated by its source, not by today.",
        'SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -l "$qt/debian/changelog" -S Timestamp)',
        f"VORNIK_ARCH={target.arch}",
        "export SOURCE_DATE_EPOCH VORNIK_ARCH",
        'cmake -S "$qt" -B "$work/build" -G Ninja -DCMAKE_INSTALL_PREFIX="$prefix" \\',
    ]
    for option in options:
        if toolchain and option.startswith("-DCMAKE_TOOLCHAIN_FILE="):
            option = f'-DCMAKE_TOOLCHAIN_FILE="$project/{toolchain}"'
        lines.append(f"    {option} \\")
    lines[-1] = lines[-1][:-2]
    lines += [
        '[ -z "$configure_only" ] || exit 0',
        'cmake --build "$work/build"',
        'cmake --install "$work/build"',
        "# Which of Qt's third-party parts went into which library, with their",
        "# licences, for the notices that go with the program.",
        'python3 "$project/scripts/steps/third-party-notices.py" record "$qt" "$work/build" \\',
        '    "$prefix/share/vornik/attribution"',
    ]
    return "".join(line + "\n" for line in lines)


class Release:
    """One release build."""

    def __init__(self, name, tests, cache, package_version=None, out=None):
        self.name = name
        self.tests = tests
        self.cache = cache
        self.targets = [target for target in read_targets() if target.release == name]
        if not self.targets:
            fail(f"no such release: {name} (scripts/release/targets.txt names its targets)")
        self.version = project_version()
        self.package_version = package_version or self.version
        self.out = Path(out).resolve() if out else BUILD / name
        self.qts, self.sysroots, self.roots, self.recipes = {}, {}, {}, {}
        self.processes = []

    # machine
    def machine(self):
        kinds = {"windows": ["windows"], "linux-portable": ["linux-portable"], "debian-12": ["build", "test"]}
        run([STEPS / "machine.sh", "--deb-src" if self.needs_qt_source() else "--no-deb-src"] + kinds[self.name],
            "installing the Debian packages")

    def needs_qt_source(self):
        return any(target.qt != "-" for target in self.targets) and not ARCHIVE_RECORD.exists()

    # qt
    def sysroot(self, arch):
        if arch not in self.sysroots:
            debs = []
            table = (PROJECT / "packaging" / "linux-portable" / "sysroot.txt").read_text(encoding="utf-8")
            fetcher = STEPS / "fetch-debs.sh"
            for line in table.splitlines():
                if not line.strip() or line.startswith("#"):
                    continue
                suite, closure, *packages = line.split()
                inputs = (f"Debian {suite} packages for {arch}, {closure}:\n" + "\n".join(packages)
                          + "\nfetched by:\n" + shell_commands(fetcher))
                debs.append(self.cache.entry(f"debs-{suite}-{arch}", inputs,
                                             [fetcher, suite, arch, closure, ",".join(packages)]))
            unpacker = STEPS / "sysroot.sh"
            inputs = (f"sysroot for {arch} of the packages:\n"
                      + "".join((folder / "SHA256SUMS").read_text() for folder in debs)
                      + "unpacked by:\n" + shell_commands(unpacker))
            self.sysroots[arch] = self.cache.entry(f"sysroot-{arch}", inputs, [unpacker, arch] + debs)
        return self.sysroots[arch]

    def qt(self, target):
        if target.qt == "-":
            return None
        if target.name not in self.qts:
            source = qt_source(self.cache)
            version = source.name[len("qt6-base-"):-len("-source.tar.xz")]
            host = debian_versions(["qt6-base-dev"]).split()[1]
            # Qt's tools (moc, rcc) come from the host's Qt, which must be of
            # the same release.
            if version.split("+")[0] != host.split("+")[0]:
                fail(f"the source is Qt {version}, but this machine's qt6-base-dev is {host}")
            options, packages = qt_options(target.qt)
            recipe = qt_recipe(target, version, options)
            path = BUILD / "qt" / f"qt-{target.name}.sh"
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(recipe, encoding="utf-8")
            path.chmod(0o755)
            self.recipes[target.name] = path
            sysroot = [self.sysroot(target.arch)] if target.qt == "linux" else []
            toolchain = next(option.split("=", 1)[1] for option in options
                             if option.startswith("-DCMAKE_TOOLCHAIN_FILE="))
            inputs = (f"static Qt for {target.name}\nQt's source: {source.name}, SHA-256 {sha256(source)}\n"
                      f"built by:\n{recipe}packages:\n{debian_versions(packages)}host Qt: {host}\n"
                      f"sysroot: {sysroot[0].name if sysroot else 'none'}\n"
                      f"toolchain file, {toolchain}:\n{cmake_commands(PROJECT / toolchain)}"
                      "its third-party parts recorded by:\n"
                      + python_commands(STEPS / "third-party-notices.py", "record"))
            say(f"the static Qt for {target.name} (built once: 10 to 20 minutes on 2 cores)")
            self.qts[target.name] = self.cache.entry(f"qt-{version}-{target.name}", inputs,
                                                     [path, PROJECT, source] + sysroot)
        return self.qts[target.name]

    def test_root(self, target):
        """The Debian 11 system the target's tests run in: for a chroot, a
        copy its tests may leave their traces in; for qemu, the cache's."""
        if target.arch not in self.roots:
            libraries = run(["python3", STEPS / "portable-policy.py", PROJECT / "packaging/linux-portable/policy.txt",
                             "packages"], "reading the portable policy", capture=True).split()
            variant = "minbase" if target.tests == "chroot" else "extract"
            maker = STEPS / "bullseye-root.sh"
            inputs = (f"Debian 11 for {target.arch}, {variant}, with {','.join(libraries)}, made by:\n"
                      + shell_commands(maker))
            self.roots[target.arch] = self.cache.entry(f"bullseye-root-{target.arch}", inputs,
                                                       [maker, target.arch, variant, ",".join(libraries)])
        return self.roots[target.arch]

    # program
    def program(self, target):
        arguments = ["--tests"] if self.tests else []
        arguments.append(target.preset)
        qt = self.qt(target)
        if qt:
            arguments.append(qt)
            if target.qt == "linux":
                arguments.append(self.sysroot(target.arch))
                # The tests' Debian 11, which CTest's emulator is configured with.
                if self.tests and target.tests in ("chroot", "qemu"):
                    arguments.append(self.tests_system(target))
        run([STEPS / "program.sh"] + arguments, f"building {target.name}")

    def tests_system(self, target):
        """Where the target's tests find their Debian 11: for a chroot, a
        copy (made as they start) that they may leave their traces in; for
        qemu, the cache's."""
        if target.tests == "chroot":
            return BUILD / f"bullseye-{target.arch}"
        return self.test_root(target)

    # test
    def start_tests(self, target, wine):
        """Starts the target's tests in the background, their output into
        build/TARGET/tests.log: the next target builds meanwhile."""
        environment = dict(os.environ)
        if target.tests == "wine":
            environment.update(wine.environment(target))
        elif target.tests in ("chroot", "qemu"):
            root = self.tests_system(target)
            if target.tests == "chroot":
                shutil.rmtree(root, ignore_errors=True)
                run(["cp", "-a", self.test_root(target), root], "copying Debian 11")
            environment.update(VORNIK_BULLSEYE_ROOT=str(root), VORNIK_QT=str(self.qt(target)),
                               VORNIK_SYSROOT=str(self.sysroot(target.arch)))
        log = open(target.build / "tests.log", "w", encoding="utf-8")
        process = subprocess.Popen(["ctest", "--preset", target.preset, "-j", str(os.cpu_count())],
                                   env=environment, cwd=PROJECT, stdout=log, stderr=subprocess.STDOUT)
        return target, process, log, time.monotonic()

    def finish_tests(self, running):
        target, process, log, start = running
        status = process.wait()
        log.close()
        lines = (target.build / "tests.log").read_text(encoding="utf-8", errors="replace").splitlines()
        if status != 0:
            print("\n".join(lines[-60:]), file=sys.stderr)
            fail(f"the tests of {target.name} failed (above; all of it in {target.build / 'tests.log'})")
        summary = next((line for line in lines if "tests passed" in line), "")
        seconds = round(time.monotonic() - start)
        say(f"testing {target.name}: {summary.strip()}, {seconds // 60} min {seconds % 60} s")
        if target.pack == "portable":
            run(["python3", STEPS / "portable-policy.py", PROJECT / "packaging/linux-portable/policy.txt", "check",
                 self.sysroot(target.arch), target.build / "window" / "vornik"],
                f"the {target.arch} program needs more than Kylin and UOS have; holding it to the portable policy")

    def build(self):
        self.signatures = self.read_signatures()
        with timed("machine"):
            self.machine()
        wine = Wine(self) if self.tests and any(t.tests == "wine" for t in self.targets) else None
        testing = []
        try:
            for target in self.targets:
                with timed(f"the static Qt for {target.name}"):
                    self.qt(target)
                with timed(f"building {target.name}"):
                    self.program(target)
                # Each target's tests as soon as it is built, while the next
                # one builds (its Qt may still be in the making).
                if self.tests:
                    testing.append(self.start_tests(target, wine))
            for running in testing:
                self.finish_tests(running)
            partial = Path(f"{self.out}.partial")
            shutil.rmtree(self.out, ignore_errors=True)
            shutil.rmtree(partial, ignore_errors=True)
            partial.mkdir(parents=True)
            with timed(f"packing and checking {self.name}"):
                getattr(self, "pack_" + self.targets[0].pack)(partial, wine)
            with timed("the source archive"):
                self.source_archive(partial)
            run([STEPS / "sums.sh", partial], "writing SHA256SUMS")
            partial.rename(self.out)
            run(["ls", "-l", self.out], "listing the release")
        finally:
            # Tests still running when another step failed end with it.
            for _, process, _, _ in testing:
                if process.poll() is None:
                    process.terminate()
                    process.wait()
            if wine:
                wine.stop()

    # stage and pack
    def pack_installer(self, folder, wine):
        stages, stage = {}, BUILD / "windows-stage"
        shutil.rmtree(stage, ignore_errors=True)
        for target in self.targets:
            stages[target.name] = stage / target.name
            run([STEPS / "stage-windows.sh", target.build, target.triple, stages[target.name]],
                f"staging {target.name}")
        bits = {t.triple.split("-")[0]: stages[t.name] for t in self.targets}
        # Beside the stages, where signing makes the installer again.
        icon = stage / "org.vornik.Vornik.ico"
        shutil.copy2(self.targets[0].build / "packaging" / "windows" / icon.name, icon)
        setup = stage / f"vornik-{self.package_version}-windows-setup.exe"
        attach = self.attach_signatures(stage) if self.signatures else []
        run([STEPS / "windows-installer.sh"] + attach + [bits["x86_64"], bits["i686"], icon, setup,
                                                        self.package_version], "making the installer")
        if self.signatures:
            self.check_signatures_used(stage)
        if self.tests:
            older = self.older_installer(bits, icon, stage)
            by_bits = {t.triple.split("-")[0]: t for t in self.targets}
            run([PROJECT / "scripts/checks/windows.sh", setup, older, bits["x86_64"], bits["i686"],
                 by_bits["i686"].build / "windows_ui.exe", wine.prefix(by_bits["x86_64"]), wine.prefix(by_bits["i686"])],
                "the Windows programs or their installer are not as they should be; checking them",
                env=dict(os.environ, **wine.display(self.targets[0])))
        shutil.copy2(setup, folder)
        first = stages[self.targets[0].name]
        for name in ("LICENSE.txt", "using.zh_CN.html", "using.html", "THIRD-PARTY-NOTICES.txt"):
            shutil.copy2(first / name, folder / name)
        for target in self.targets:
            shutil.copy2(stages[target.name] / "vornik.exe", folder / target.files[0])
            # One notices file for every program, where their third-party
            # parts are the same.
            if (stages[target.name] / "THIRD-PARTY-NOTICES.txt").read_bytes() != (first / "THIRD-PARTY-NOTICES.txt").read_bytes():
                shutil.copy2(stages[target.name] / "THIRD-PARTY-NOTICES.txt",
                             folder / f"THIRD-PARTY-NOTICES-{target.name}.txt")
        if self.signatures:
            shutil.copytree(self.signatures, folder / "signatures")

    def read_signatures(self):
        """The detached signatures VORNIK_SIGNATURES names, copied before
        anything is removed: they may lie in the folder this build writes
        anew (build/windows/signatures)."""
        given = os.environ.get("VORNIK_SIGNATURES")
        if not given or not any(t.pack == "installer" for t in self.targets):
            return None
        found = list(Path(given).glob("*.sig"))
        if not found:
            fail("VORNIK_SIGNATURES names no folder of signatures")
        copy = BUILD / f"{self.name}-signatures"
        shutil.rmtree(copy, ignore_errors=True)
        copy.mkdir(parents=True)
        for signature in found:
            shutil.copy2(signature, copy)
        return copy

    def attach_signatures(self, stage):
        self.used = stage / "signatures-used"
        self.used.write_text("")
        for target in self.targets:
            run([STEPS / "authenticode.sh", "attach", target.files[0], self.signatures,
                 stage / target.name / "vornik.exe", self.used], f"attaching the signature of {target.files[0]}")
        return ["--attach", self.signatures, "--used", self.used]

    def check_signatures_used(self, stage):
        used = self.used.read_text().split()
        for signature in sorted(self.signatures.glob("*.sig")):
            if signature.name not in used:
                fail(f"the signature {signature.name} belongs to no file of this build")

    def older_installer(self, bits, icon, stage):
        """The same installer of an older version whose programs differ by a
        byte at their end (which Windows ignores), for the checks."""
        older = {}
        for arch, folder in bits.items():
            older[arch] = stage / f"older-{arch}"
            shutil.copytree(folder, older[arch])
            with open(older[arch] / "vornik.exe", "ab") as program:
                program.write(b"\0")
        setup = stage / "older-setup.exe"
        run([STEPS / "windows-installer.sh", older["x86_64"], older["i686"], icon, setup, "0.0.1"],
            "making an older installer")
        return setup

    def pack_portable(self, folder, wine):
        for target in self.targets:
            run([STEPS / "portable-package.sh", target.build, target.arch, self.sysroot(target.arch), folder,
                 self.package_version], f"packing {target.name}")
        if self.tests:
            roots = [self.test_root(target) for target in self.targets]
            sysroots = [self.sysroot(target.arch) for target in self.targets]
            run([PROJECT / "scripts/checks/portable-packages.sh", folder] + roots + sysroots,
                "the packages failed as users would use them; checking them")
        self.apt_repository(folder)
        if self.tests:
            # A later version of the same packages, which the signed-release
            # check publishes over this one as an upgrade.
            later = BUILD / f"{self.name}-later"
            shutil.rmtree(later, ignore_errors=True)
            later.mkdir(parents=True)
            for target in self.targets:
                run([STEPS / "portable-package.sh", target.build, target.arch, self.sysroot(target.arch), later,
                     f"{self.package_version}.1"], f"packing {target.name} as a later version")
            self.apt_repository(later)
            run([STEPS / "sums.sh", later], "writing the later version's SHA256SUMS")

    def apt_repository(self, folder):
        run([STEPS / "apt-repository.sh", folder / "apt", "portable"] + sorted(folder.glob("*.deb")),
            "writing the apt repository", stdout=subprocess.DEVNULL)

    def pack_deb(self, folder, wine):
        target = self.targets[0]
        for old in target.build.glob("vornik_*.deb"):
            old.unlink()
        # CPack makes the package's folders (/usr/share/doc/vornik …) with
        # the packer's umask: under 027 or 077 they would be closed to users,
        # and the package would differ from the same source packed under 022.
        run(["cpack", "-G", "DEB"], "packing the Debian 12 package", cwd=target.build, stdout=subprocess.DEVNULL,
            umask=0o022)
        if self.tests:
            run([PROJECT / "scripts/checks/debian-package.sh", target.build], "checking the Debian 12 package")
        for deb in target.build.glob("vornik_*.deb"):
            shutil.copy2(deb, folder)

    # source
    def source_archive(self, folder):
        qt_sources = {qt_source(self.cache) for target in self.targets if target.qt != "-"}
        rebuild = self.rebuild_text()
        with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False, encoding="utf-8") as text:
            text.write(rebuild)
        try:
            run([STEPS / "source-archive.sh", folder / f"vornik-{self.version}-source.tar.xz", text.name]
                + sorted(qt_sources) + [self.recipes[name] for name in sorted(self.recipes)],
                "packing the source archive")
        finally:
            os.unlink(text.name)

    def rebuild_text(self):
        """REBUILD.txt: what the archive holds, and the commands that ran,
        named rather than told again."""
        script = f"scripts/{self.name}.sh"
        name = f"vornik-{self.version}-source"
        lines = [f"Vornik {self.version}: the source of build/{self.name}/ ("
                 + ", ".join(target.name for target in self.targets) + ")", "",
                 "vornik/", "    the program's source (vornik/SOURCE-ARCHIVE.txt lists every file with",
                 "    its SHA-256, and the commit it is of)"]
        sources = sorted({qt_source(self.cache).name for target in self.targets if target.qt != "-"})
        for source in sources:
            lines += [source, "    Qt's source as built: Debian's qt6-base source with Debian's patches applied"]
        for target in self.targets:
            if target.name in self.recipes:
                lines += [f"qt-{target.name}.sh", f"    the script that built Qt for {target.name}, as it ran"]
        lines += ["", "Rebuild on Debian 12 (amd64), as any user (sudo is asked for only to",
                  "install the Debian packages it needs), in a folder of your choice:", "",
                  f"    tar -xJf {name}.tar.xz && cd {name}/vornik && {script}", ""]
        if self.recipes:
            lines += ["This builds Qt for each target once with the script above (kept in",
                      "~/.cache/vornik), builds and tests the program and packs it."]
        else:
            lines += ["This builds and tests the program against Debian's own Qt and packs it."]
        lines += [f"The files it writes into build/{self.name}/, with their SHA256SUMS, are",
                  "the same bytes as those this archive came with: compare the two SHA256SUMS",
                  "files, or run sha256sum -c SHA256SUMS in the folder of the files you were given.",
                  f"{script} --no-tests makes the same files without running the tests."]
        if self.name == "windows":
            lines += ["", "A signed release comes with signatures/, the detached signatures of its",
                      "programs, its uninstaller and its installer. Given them, the same command",
                      "rebuilds the signed files, byte for byte:", "",
                      f"    VORNIK_SIGNATURES=../../signatures {script}"]
        if self.recipes:
            folder = sources[0][:-len("-source.tar.xz")].rsplit("-", 1)[0]
            lines += ["", "Relink with a changed Qt (the GNU LGPL, version 3, section 4 d): build",
                      "and install Qt with the script that built it, then build the program",
                      "against it, from this folder (where the archive unpacked). The script",
                      "builds Qt from its source archive as it came; to build a Qt you changed,",
                      f"unpack {sources[0]} here, change it as you like,",
                      f"and give the script the folder it unpacked into, {folder}, instead of",
                      "the archive."]
            for target in self.targets:
                if target.name not in self.recipes:
                    continue
                sysroot = []
                lines += ["", f"    For {target.name}:"]
                if target.qt == "linux":
                    lines += self.sysroot_commands(target)
                    sysroot = [f"sysroot-{target.arch}"]
                lines.append("        " + " ".join([f"./qt-{target.name}.sh", "vornik", sources[0]] + sysroot
                                                   + [f"qt-{target.name}", f"qt-build-{target.name}"]))
                lines.append("        " + " ".join(["vornik/scripts/steps/program.sh", target.preset,
                                                    f'"$PWD/qt-{target.name}"']
                                                   + [f'"$PWD/{part}"' for part in sysroot]))
                lines.append(f"    The program is then in vornik/build/{target.preset}/.")
            lines += ["", "--configure before the Qt script's other arguments stops once Qt is",
                      "configured."]
        return "".join(line + "\n" for line in lines)

    def sysroot_commands(self, target):
        lines = []
        table = (PROJECT / "packaging" / "linux-portable" / "sysroot.txt").read_text(encoding="utf-8")
        debs = []
        for line in table.splitlines():
            if not line.strip() or line.startswith("#"):
                continue
            suite, closure, *packages = line.split()
            folder = f"debs-{suite}-{target.arch}"
            lines.append(f"        mkdir -p {folder} && vornik/scripts/steps/fetch-debs.sh {suite} {target.arch} "
                         f"{closure} {','.join(packages)} {folder} work-{folder}")
            debs.append(folder)
        lines.append(f"        mkdir -p sysroot-{target.arch} && vornik/scripts/steps/sysroot.sh {target.arch} "
                     f"{' '.join(debs)} sysroot-{target.arch} work-sysroot-{target.arch}")
        return lines


class Wine:
    """Wine for the Windows tests: a prefix of its own for each processor
    (a 32-bit prefix is a 32-bit Windows), its server kept up, on a private
    X display."""

    def __init__(self, release):
        self.release = release
        self.xvfbs = []
        self.displays = {}
        self.prefixes = {}

    def prefix(self, target):
        if target.name not in self.prefixes:
            kind = "win64" if target.triple.startswith("x86_64") else "win32"
            prefix = BUILD / "wine" / target.name
            run([STEPS / "wine-prefix.sh", prefix, kind], f"setting up wine for {target.name}",
                env=dict(os.environ, **self.display(target)), stdin=subprocess.DEVNULL)
            self.prefixes[target.name] = prefix
        return self.prefixes[target.name]

    def environment(self, target):
        return dict(self.display(target), WINEPREFIX=str(self.prefix(target)))

    def display(self, target):
        """The X display of the target's tests: one each, so that two
        targets' windows, tested at once, never take the focus from each
        other."""
        if target.name not in self.displays:
            read, write = os.pipe()
            xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten",
                                     "tcp", "-noreset"], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL, start_new_session=True)
            os.close(write)
            with os.fdopen(read) as pipe:
                number = pipe.readline().strip()
            if not number:
                fail("Xvfb did not start")
            self.xvfbs.append(xvfb)
            self.displays[target.name] = {"DISPLAY": f":{number}", "WINEDEBUG": "-all",
                                          "WINEDLLOVERRIDES": "mscoree,mshtml="}
        return self.displays[target.name]

    def stop(self):
        for prefix in self.prefixes.values():
            subprocess.run(["wineserver", "-k"], env=dict(os.environ, WINEPREFIX=str(prefix)),
                           stderr=subprocess.DEVNULL)
        for xvfb in self.xvfbs:
            xvfb.terminate()
            xvfb.wait()


def prepare(releases, cache):
    """Fills the cache for RELEASES: their Qts, sysroots and test systems."""
    for name in releases:
        release = Release(name, True, cache)
        for target in release.targets:
            try:
                release.qt(target)
                if target.tests in ("chroot", "qemu"):
                    release.test_root(target)
            except (Failure, CacheError) as error:
                say(f"{target.name}: {error}")


def main(arguments):
    os.environ["SOURCE_DATE_EPOCH"] = source_date()
    if arguments[:1] == ["--prepare"] and len(arguments) > 1:
        with Cache() as cache:
            prepare(arguments[1:], cache)
            cache.finish("prepared")
        return
    usage = "usage: driver.py RELEASE [--no-tests] [--package-version VERSION] [--out DIR] | --prepare RELEASE..."
    if not arguments or arguments[0].startswith("-"):
        fail(usage)
    name, tests, version, out = arguments[0], True, None, None
    rest = arguments[1:]
    while rest:
        option = rest.pop(0)
        if option == "--no-tests":
            tests = False
        elif option in ("--package-version", "--out") and rest:
            value = rest.pop(0)
            version, out = (value, out) if option == "--package-version" else (version, value)
        else:
            fail(usage)
    with Cache() as cache:
        Release(name, tests, cache, version, out).build()
        # A build without the tests needs less (no test systems): it keeps
        # a record of its own, so that the tested build's entries stay.
        cache.finish(name if tests else f"{name}-no-tests")


if __name__ == "__main__":
    try:
        main(sys.argv[1:])
    except (Failure, CacheError) as error:
        print(f"release: {error}", file=sys.stderr)
        sys.exit(1)
