#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a static Qt for 64-bit Windows from Debian's qt6-base source with
# MinGW-w64, once, into a cache outside the work tree, and prints its prefix.
# Beside Qt the prefix holds, in share/vornik, Qt's source as built, its
# options and the record of its third-party parts, for the notices and the
# source archive that go with the program.
# The cache is keyed by the source version, these options, the toolchain file,
# the compiler and MinGW-w64's runtime, and the scripts that fill the prefix,
# so a change to any of them builds a fresh Qt beside the old one. The build happens in a scratch folder, and a stamp marks the prefix
# complete only once it has installed: a failed build never leaves a prefix
# that counts as usable. Called by windows.sh; all progress goes to stderr.
set -euo pipefail
cd "$(dirname "$0")/.."

toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
cache=${XDG_CACHE_HOME:-$HOME/.cache}/vornik

# Only what the program and its tests use: Core, Gui, Widgets, Test and the
# windows platform plugin with its Vista style, optimized for size. Kept:
# accessibility (UI Automation), input methods, high DPI, and what the style
# uses without asking (text edits, input dialogs, item views, tab bars) or
# Qt's widgets take in anyway (menus, tool and menu bars, scroll bars,
# sliders). Without OpenGL, dynamic OpenGL must be off too, or the windows
# plugin does not compile; without Direct2D, DirectWrite must be off, or the
# plugin asks for a font database that is not built. Link-time optimization
# does not work with Qt's -mbig-obj on MinGW.
qt_options=(
    -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DFEATURE_optimize_size=ON
    -DFEATURE_androiddeployqt=OFF
    -DFEATURE_concurrent=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_dynamicgl=OFF
    -DFEATURE_freetype=OFF
    -DFEATURE_glib=OFF
    -DFEATURE_icu=OFF
    -DFEATURE_network=OFF
    -DFEATURE_opengl=OFF
    -DFEATURE_printsupport=OFF
    -DFEATURE_sessionmanager=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_vulkan=OFF
    -DFEATURE_xml=OFF
    -DFEATURE_zstd=OFF
    -DFEATURE_direct2d=OFF
    -DFEATURE_directwrite=OFF
    -DFEATURE_directwrite3=OFF
    -DFEATURE_imageformatplugin=OFF
    -DFEATURE_gif=OFF
    -DFEATURE_ico=OFF
    -DFEATURE_jpeg=OFF
    -DFEATURE_imageformat_jpeg=OFF
    -DFEATURE_imageformat_ppm=OFF
    -DFEATURE_imageformat_xbm=OFF
    -DFEATURE_movie=OFF
    -DFEATURE_pdf=OFF
    -DFEATURE_picture=OFF
    -DFEATURE_textmarkdownreader=OFF
    -DFEATURE_textmarkdownwriter=OFF
    -DFEATURE_textodfwriter=OFF
    -DFEATURE_systemtrayicon=OFF
    -DFEATURE_filesystemmodel=OFF
    -DFEATURE_undocommand=OFF
    -DFEATURE_mimetype=OFF
    -DFEATURE_jalalicalendar=OFF
    -DFEATURE_islamiccivilcalendar=OFF
    -DFEATURE_hijricalendar=OFF
    -DFEATURE_process=OFF
    -DFEATURE_sharedmemory=OFF
    -DFEATURE_systemsemaphore=OFF
    -DFEATURE_filesystemwatcher=OFF
    -DFEATURE_style_stylesheet=OFF
    -DFEATURE_graphicsview=OFF
    -DFEATURE_graphicseffect=OFF
    -DFEATURE_colordialog=OFF
    -DFEATURE_filedialog=OFF
    -DFEATURE_fontdialog=OFF
    -DFEATURE_progressdialog=OFF
    -DFEATURE_errormessage=OFF
    -DFEATURE_wizard=OFF
    -DFEATURE_mdiarea=OFF
    -DFEATURE_dockwidget=OFF
    -DFEATURE_calendarwidget=OFF
    -DFEATURE_datetimeedit=OFF
    -DFEATURE_keysequenceedit=OFF
    -DFEATURE_fontcombobox=OFF
    -DFEATURE_lcdnumber=OFF
    -DFEATURE_dial=OFF
    -DFEATURE_splashscreen=OFF
    -DFEATURE_commandlinkbutton=OFF
    -DFEATURE_toolbox=OFF
    -DFEATURE_textbrowser=OFF
    -DFEATURE_syntaxhighlighter=OFF
    -DFEATURE_columnview=OFF
    -DFEATURE_datawidgetmapper=OFF
    -DFEATURE_undoview=OFF
    -DFEATURE_tablewidget=OFF
    -DFEATURE_treewidget=OFF
    -DFEATURE_listwidget=OFF
)

fail() {
    echo "windows-qt: $*" >&2
    exit 1
}

version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) || fail "qt6-base-dev is not installed (the host tools must match the Windows Qt)"
# This script and the notices' recorder are in the key too: the prefix holds
# what they put there. The compiler's version line says only "12-posix", so
# Debian's package versions of it and of the runtime name them exactly.
toolchain_versions=$(dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev) ||
    fail "MinGW-w64 (g++-mingw-w64-x86-64-posix, mingw-w64-x86-64-dev) is not installed"
key=$({
    echo "$version"
    printf '%s\n' "${qt_options[@]}"
    cat "$toolchain" "$0" scripts/third-party-notices.py scripts/reproducible-tar.sh
    echo "$toolchain_versions"
} | sha256sum | cut -c1-12)
prefix=$cache/qt-$version-mingw-static-$key

stamp=$prefix/.vornik-complete
if [ -f "$stamp" ]; then
    echo "$prefix"
    exit 0
fi

scratch=$cache/build-$key
rm -rf "$scratch"
mkdir -p "$scratch"
log=$scratch/build.log
echo "windows-qt: building static Qt $version for Windows into $prefix (about 20 minutes on 2 cores; log: $log)" >&2

# The Debian source, with Debian's patches (security fixes among them)
# applied. apt-get source needs a deb-src line; windows.sh adds one.
(cd "$scratch" && apt-get source -q qt6-base="$version" >>"$log" 2>&1) ||
    fail "could not fetch the qt6-base $version source (is there a deb-src line for bookworm?); see $log"
source_dir=$(find "$scratch" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n 1)
[ -n "$source_dir" ] || fail "apt-get source left no qt6-base folder in $scratch"

cmake -S "$source_dir" -B "$scratch/build" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    "${qt_options[@]}" >>"$log" 2>&1 || fail "configuring Qt failed; see $log"
cmake --build "$scratch/build" -j "$(nproc)" >>"$log" 2>&1 || fail "building Qt failed; see $log"
rm -rf "$prefix"
cmake --install "$scratch/build" >>"$log" 2>&1 || {
    rm -rf "$prefix"
    fail "installing Qt failed; see $log"
}
# What whoever passes the program on must pass on with it: Qt's source
# exactly as built and the options it was built with, and which of Qt's
# third-party parts went into which library, with their licences.
shipped=$prefix/share/vornik
mkdir -p "$shipped"
{
    printf '# Qt %s for Windows, as built for Vornik: cmake -S SOURCE -B BUILD -G Ninja\n' "$version"
    printf '#   -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_INSTALL_PREFIX=PREFIX, then:\n'
    printf '%s\n' "${qt_options[@]}"
} >"$shipped/qt-configure-options.txt"
python3 scripts/third-party-notices.py record "$source_dir" "$scratch/build" "$shipped/attribution" >>"$log" 2>&1 ||
    fail "recording Qt's third-party parts failed; see $log"
# The same bytes on every machine: dated by Debian's changelog.
source_date=$(dpkg-parsechangelog -l "$source_dir/debian/changelog" -S Timestamp) ||
    fail "no date in Qt's debian/changelog"
scripts/reproducible-tar.sh "$source_date" "$(dirname "$source_dir")" "$(basename "$source_dir")" \
    >"$shipped/qt6-base-$version-source.tar.xz" || fail "packing Qt's source failed"
touch "$stamp"
rm -rf "$scratch"
echo "$prefix"
