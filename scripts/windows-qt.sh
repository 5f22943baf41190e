#!/usr/bin/env bash
# Builds a static Qt for 64-bit Windows from Debian's qt6-base source with
# MinGW-w64, once, into a cache outside the work tree, and prints its prefix.
# The cache is keyed by the source version, these options, the toolchain file
# and the compiler, so a change to any of them builds a fresh Qt beside the
# old one. The build happens in a scratch folder, and a stamp marks the prefix
# complete only once it has installed: a failed build never leaves a prefix
# that counts as usable. Called by windows.sh; all progress goes to stderr.
set -euo pipefail
cd "$(dirname "$0")/.."

toolchain=$PWD/cmake/mingw-w64-x86_64.cmake
cache=${XDG_CACHE_HOME:-$HOME/.cache}/vornik

# Only what the program and its tests use: Core, Gui, Widgets, Test and the
# windows platform plugin with its default style. Everything else is off,
# which also keeps the build under half an hour on two cores. Without OpenGL,
# dynamic OpenGL must be off too, or the windows plugin does not compile.
qt_options=(
    -DBUILD_SHARED_LIBS=OFF
    -DCMAKE_BUILD_TYPE=Release
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF
    -DQT_HOST_PATH=/usr
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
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
)

fail() {
    echo "windows-qt: $*" >&2
    exit 1
}

version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null) || fail "qt6-base-dev is not installed (the host tools must match the Windows Qt)"
key=$({
    echo "$version"
    printf '%s\n' "${qt_options[@]}"
    cat "$toolchain"
    x86_64-w64-mingw32-g++-posix --version | head -n 1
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
echo "windows-qt: building static Qt $version for Windows into $prefix (about half an hour; log: $log)" >&2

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
touch "$stamp"
rm -rf "$scratch"
echo "$prefix"
