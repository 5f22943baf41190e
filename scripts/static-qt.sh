#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds a static Qt from Debian's qt6-base source, once, into a cache
# outside the work tree, and prints its prefix. Usage:
#   static-qt.sh windows        64-bit Windows, with MinGW-w64
#   static-qt.sh linux-amd64    the portable Linux program, with clang against
#   static-qt.sh linux-arm64    the Debian 11 sysroot of linux-sysroot.sh
# Beside Qt the prefix holds, in share/vornik, Qt's source as built, its
# options and the record of its third-party parts, for the notices and the
# source archive that go with the program.
# The cache is keyed by the source version, the options, the toolchain file,
# the compiler's and the sysroot's versions, the scripts that fill the prefix
# and the format number below, so a change to any of them builds a fresh Qt
# beside the old one. The build happens in a scratch folder, and a stamp
# marks the prefix complete only once it has installed: a failed build never
# leaves a prefix that counts as usable. All progress goes to stderr.
set -euo pipefail
cd "$(dirname "$0")/.."

target=${1:?usage: static-qt.sh windows|linux-amd64|linux-arm64}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/vornik
# Bump when the steps below change what goes into the prefix.
format=2

fail() {
    echo "static-qt ($target): $*" >&2
    exit 1
}

# Only what the program and its tests use: Core, Gui, Widgets, Test and one
# platform plugin, optimized for size. Kept: accessibility, input methods,
# high DPI, and what the style uses without asking (text edits, input
# dialogs, item views, tab bars) or Qt's widgets take in anyway (menus, tool
# and menu bars, scroll bars, sliders).
qt_options=(
    -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF
    -DFEATURE_optimize_size=ON
    -DFEATURE_androiddeployqt=OFF
    -DFEATURE_concurrent=OFF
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
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
)

case $target in
windows)
    toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
    # The windows platform plugin with its Vista style. Without OpenGL,
    # dynamic OpenGL must be off too, or the windows plugin does not
    # compile; without Direct2D, DirectWrite must be off, or the plugin asks
    # for a font database that is not built. Link-time optimization does not
    # work with Qt's -mbig-obj on MinGW.
    qt_options+=(
        -DFEATURE_dbus=OFF
        -DFEATURE_dynamicgl=OFF
        -DFEATURE_freetype=OFF
        -DFEATURE_direct2d=OFF
        -DFEATURE_directwrite=OFF
        -DFEATURE_directwrite3=OFF
    )
    # The compiler's version line says only "12-posix", so Debian's package
    # versions of it and of the runtime name them exactly.
    toolchain_versions=$(dpkg-query -W -f='${Package} ${Version}\n' g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev) ||
        fail "MinGW-w64 (g++-mingw-w64-x86-64-posix, mingw-w64-x86-64-dev) is not installed"
    name=mingw-static
    ;;
linux-amd64 | linux-arm64)
    arch=${target#linux-}
    toolchain=$PWD/cmake/linux-portable.cmake
    VORNIK_PORTABLE_ARCH=$arch
    VORNIK_SYSROOT=$(scripts/linux-sysroot.sh "$arch" sysroot) || exit 1
    export VORNIK_PORTABLE_ARCH VORNIK_SYSROOT
    # The X11 platform alone (XWayland serves Wayland desktops), drawing
    # with the system's fontconfig and FreeType; D-Bus for screen readers;
    # Qt's own copies of everything a desktop may lack (HarfBuzz, libpng,
    # PCRE2).
    qt_options+=(
        -DQT_QPA_DEFAULT_PLATFORM=xcb
        -DINPUT_opengl=no
        -DFEATURE_xcb=ON
        -DFEATURE_xcb_xlib=ON
        -DFEATURE_xkbcommon=ON
        -DFEATURE_xkbcommon_x11=ON
        -DFEATURE_xcb_native_painting=OFF
        -DFEATURE_fontconfig=ON
        -DFEATURE_freetype=ON
        -DFEATURE_system_freetype=ON
        -DFEATURE_harfbuzz=ON
        -DFEATURE_system_harfbuzz=OFF
        -DFEATURE_system_zlib=ON
        -DFEATURE_system_png=OFF
        -DFEATURE_system_pcre2=OFF
        -DFEATURE_system_doubleconversion=OFF
        -DFEATURE_system_libb2=OFF
        -DFEATURE_dbus=ON
        -DFEATURE_dbus_linked=ON
        -DFEATURE_accessibility_atspi_bridge=ON
        -DFEATURE_gtk3=OFF
        -DFEATURE_egl=OFF
        -DFEATURE_eglfs=OFF
        -DFEATURE_linuxfb=OFF
        -DFEATURE_vnc=OFF
        -DFEATURE_evdev=OFF
        -DFEATURE_libinput=OFF
        -DFEATURE_tslib=OFF
        -DFEATURE_mtdev=OFF
        -DFEATURE_libudev=OFF
        -DFEATURE_journald=OFF
        -DFEATURE_syslog=OFF
        -DFEATURE_openssl=OFF
        -DFEATURE_brotli=OFF
    )
    toolchain_versions=$(dpkg-query -W -f='${Package} ${Version}\n' clang-14 lld-14) ||
        fail "clang-14 and lld-14 are not installed"
    toolchain_versions+=$'\n'"sysroot $(scripts/linux-sysroot.sh "$arch" key)"
    name=$arch-static
    ;;
*) fail "no such target (windows, linux-amd64 or linux-arm64)" ;;
esac

version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) || fail "qt6-base-dev is not installed (the host tools must match the static Qt)"
key=$({
    echo "$version $target $format"
    printf '%s\n' "${qt_options[@]}"
    cat "$toolchain" scripts/third-party-notices.py scripts/reproducible-tar.sh
    echo "$toolchain_versions"
} | sha256sum | cut -c1-12)
prefix=$cache/qt-$version-$name-$key

stamp=$prefix/.vornik-complete
if [ -f "$stamp" ]; then
    echo "$prefix"
    exit 0
fi

scratch=$cache/build-$key
rm -rf "$scratch"
mkdir -p "$scratch"
log=$scratch/build.log
echo "static-qt: building static Qt $version for $target into $prefix (15 to 20 minutes on 2 cores; log: $log)" >&2

# The Debian source, with Debian's patches (security fixes among them)
# applied. apt-get source needs a deb-src line; windows.sh and
# linux-portable.sh add one.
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
    printf '# Qt %s for %s, as built for Vornik: cmake -S SOURCE -B BUILD -G Ninja\n' "$version" "$target"
    printf '#   -DCMAKE_TOOLCHAIN_FILE=cmake/%s -DCMAKE_INSTALL_PREFIX=PREFIX, then:\n' "$(basename "$toolchain")"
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
