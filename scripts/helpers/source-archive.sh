#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes OUT_DIR/vornik-<version>-source.tar.xz, the source of what windows.sh or linux-portable.sh built.
# Usage, from the project's folder: source-archive.sh windows|linux OUT_DIR
# What whoever passes the programs on must pass on with them: the project's
# source (the files git knows, as they are in the work tree, or, in a
# project unpacked from such an archive, the files it lists), Qt's source
# exactly as built (Debian's qt6-base with its patches applied), the options
# each of the platform's static Qts was built with, and REBUILD.txt, which
# says how to rebuild and relink. The project's SOURCE-ARCHIVE.txt records
# the commit, its time, Qt's source and every file with its SHA-256, so that
# the archive rebuilds, and packs itself again, without git. The same source
# gives the same archive.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/helpers/common.sh
usage="usage: source-archive.sh windows|linux OUT_DIR"
platform=${1:?$usage}
out=${2:?$usage}
fail() {
    echo "source-archive: $*" >&2
    exit 1
}
version=$(project_version)
[ -n "$version" ] || fail "no version in CMakeLists.txt"
signed=
case $platform in
windows)
    targets=(windows-x86_64 windows-i686)
    title="Vornik $version for Windows: the source of the 64-bit and 32-bit vornik.exe and their installer"
    script=scripts/windows.sh
    made="builds and tests both programs and makes the installer"
    signed="
A signed release comes with signatures/, the detached signatures of its
programs, its uninstaller and its installer. Given them, the same command
rebuilds the signed files, byte for byte:

    VORNIK_SIGNATURES=../../signatures $script
"
    ;;
linux)
    targets=(linux-amd64 linux-arm64)
    title="Vornik $version for Linux (x86_64, arm64): the source of the portable program and its packages"
    script=scripts/linux-portable.sh
    made="builds and tests the program for both architectures and makes the packages"
    ;;
*) fail "$usage" ;;
esac

# The project's files, and the commit they are of.
if [ -f SOURCE-ARCHIVE.txt ]; then
    mapfile -t files < <(sed -n 's/^file [0-9a-f]* //p' SOURCE-ARCHIVE.txt)
    changes=$(sed -n 's/^changes //p' SOURCE-ARCHIVE.txt)
    # Files changed since the archive was made are the source now.
    sed -n 's/^file \([0-9a-f]*\) /\1  /p' SOURCE-ARCHIVE.txt | sha256sum --quiet -c - >/dev/null 2>&1 ||
        changes=uncommitted
else
    git rev-parse HEAD >/dev/null 2>&1 || fail "the source is neither a git work tree nor unpacked from a source archive"
    mapfile -t files < <(git ls-files | while IFS= read -r file; do [ ! -f "$file" ] || echo "$file"; done)
    changes=none
    [ -z "$(git status --porcelain --untracked-files=no)" ] || changes=uncommitted
fi
commit=$(source_commit)
date=$(source_date)
{ [ -n "$commit" ] && [ -n "$date" ]; } || fail "the source names no commit or no commit time"

# Qt's source and options, from the cached static Qts (built already).
qt_sources=()
for target in "${targets[@]}"; do
    qt=$(scripts/helpers/static-qt.sh "$target") || fail "no static Qt for $target"
    qt_sources+=("$qt"/share/vornik/qt6-base-*-source.tar.xz)
done
[ "$(printf '%s\n' "${qt_sources[@]}" | xargs -n 1 basename | sort -u | wc -l)" -eq 1 ] ||
    fail "the static Qts were built from different sources: ${qt_sources[*]}"
qt_archive=$(basename "${qt_sources[0]}")

name=vornik-$version-source
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/$name/vornik"
printf '%s\0' "${files[@]}" | tar --null -T - -cf - | tar -C "$scratch/$name/vornik" -xf -
{
    echo "commit $commit"
    echo "commit-time $date"
    echo "changes $changes"
    echo "qt-source $qt_archive $(sha256sum <"${qt_sources[0]}" | cut -d' ' -f1)"
    (cd "$scratch/$name/vornik" && printf '%s\0' "${files[@]}" | xargs -0 sha256sum --) | sed 's/^\([0-9a-f]*\)  /file \1 /'
} >"$scratch/$name/vornik/SOURCE-ARCHIVE.txt"
cp "${qt_sources[0]}" "$scratch/$name/"
qt_version=${qt_archive#qt6-base-}
qt_version=${qt_version%-source.tar.xz}
qt_folder=qt6-base-${qt_version%-*}
options_files=
relink=
for target in "${targets[@]}"; do
    cp "$(scripts/helpers/static-qt.sh "$target")/share/vornik/qt-configure-options.txt" "$scratch/$name/qt-options-$target.txt"
    options_files+=$(printf '\nqt-options-%s.txt\n    the options Qt for %s was built with' "$target" "$target")
    case $target in
    windows-*)
        qt_environment="VORNIK_WINDOWS_ARCH=${target#windows-}"
        preset=$target
        program_environment="VORNIK_WINDOWS_QT=\$PWD/../qt-$target"
        ;;
    linux-*)
        qt_environment="VORNIK_PORTABLE_ARCH=${target#linux-} VORNIK_SYSROOT=\$(scripts/helpers/linux-sysroot.sh ${target#linux-})"
        preset=$target
        program_environment="VORNIK_LINUX_QT=\$PWD/../qt-$target VORNIK_SYSROOT=\$(scripts/helpers/linux-sysroot.sh ${target#linux-}) VORNIK_BULLSEYE_ROOT=\$(scripts/helpers/bullseye-root.sh ${target#linux-})"
        ;;
    esac
    relink+="
    For $target:
        $qt_environment cmake -S ../$qt_folder -B ../qt-build-$target -G Ninja \\
            -DCMAKE_INSTALL_PREFIX=\$PWD/../qt-$target \$(grep '^-D' ../qt-options-$target.txt)
        cmake --build ../qt-build-$target && cmake --install ../qt-build-$target
        python3 scripts/helpers/third-party-notices.py record ../$qt_folder ../qt-build-$target \\
            ../qt-$target/share/vornik/attribution
        $program_environment cmake --preset $preset &&
            cmake --build --preset $preset --target vornik
    The program is then in build/, in the folder the preset names."
done
described="commit $commit"
[ "$changes" = none ] || described+=", with changes not yet committed"
cat >"$scratch/$name/REBUILD.txt" <<TEXT
$title

vornik/
    the program's source, $described
    (vornik/SOURCE-ARCHIVE.txt lists every file with its SHA-256)
$qt_archive
    Qt's source as built: Debian's qt6-base source with Debian's patches
    applied$options_files

Rebuild on Debian 12 (amd64), as any user (sudo is asked for only to
install the Debian packages it needs), in a folder of your choice:

    tar -xJf $name.tar.xz && cd $name/vornik && $script

This builds Qt from $qt_archive with the same options (once: it is
kept in ~/.cache/vornik), $made. The files it then writes, with their
SHA256SUMS, are the same bytes as those this archive came with: compare
the two SHA256SUMS files, or run sha256sum -c SHA256SUMS in the folder of
the files you were given. $script --no-tests makes the same files
without running the tests.
$signed
Relink with a changed Qt (the GNU LGPL, version 3, section 4 d): unpack
$qt_archive beside the vornik folder, change Qt as you like, then build
and install it with the options it was built with, record its third-party
parts for the notices, and build the program against it, from the vornik
folder:
    cd vornik
$relink
TEXT
# Dated by the commit, so the same source gives the same archive.
scripts/helpers/reproducible-tar.sh "$date" "$scratch" "$name" >"$out/$name.tar.xz" || fail "packing $name.tar.xz failed"
echo "source-archive: $out/$name.tar.xz ($(stat -c %s "$out/$name.tar.xz") bytes)"
