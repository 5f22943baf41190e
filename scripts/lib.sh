# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash disable=SC2034
# Sourced by every script of the project's: the one way to fail and the one
# way to wait, the result every end-to-end check expects, the Debian
# packages each kind of build needs (installed when missing, as root or
# through sudo, root for apt-get alone), what the source is (version,
# commit, its time), the sums of a release folder, and scratch folders and
# X displays for the checks.

# Ends the script with one line that names what failed, after its name.
fail() {
    echo "$(basename "$0" .sh): $*" >&2
    exit 1
}

# wait_until SECONDS COMMAND [ARG...]: runs COMMAND every twentieth of a
# second until it succeeds; fails when it has not within SECONDS.
wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    while ! "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.05
    done
}

# What every end-to-end check types into the program's first box, and what
# it must then read from the four boxes: 100 kW single-phase with the
# default factors, the typed text first.
END_TO_END_INPUT=100
END_TO_END_RESULT="100 80.000 427.807 49.580 94.118"

BUILD_PACKAGES=(cmake g++ make qt6-base-dev libfontconfig-dev qt6-translations-l10n librsvg2-bin fonts-wqy-microhei
    cmark-gfm python3)
TEST_PACKAGES=(libgtest-dev libbenchmark-dev desktop-file-utils appstream dpkg-dev file clang-14 libclang-rt-14-dev
    fonts-noto-cjk xvfb x11-utils openbox weston qt6-wayland shellcheck lintian man-db reuse)
# The Windows release's (wine32 needs dpkg's i386 architecture) and the
# portable Linux release's; the release checks' (signing).
WINDOWS_PACKAGES=(cmake ninja-build dpkg-dev perl qt6-base-dev qt6-translations-l10n g++-mingw-w64-x86-64-posix
    g++-mingw-w64-i686-posix googletest wine wine64 wine32:i386 xvfb x11-utils xdotool xclip nsis librsvg2-bin
    icoutils fonts-wqy-microhei fonts-noto-cjk python3 xz-utils git cmark-gfm)
PORTABLE_PACKAGES=(cmake make ninja-build dpkg-dev perl qt6-base-dev qt6-translations-l10n clang-14 lld-14 llvm-14
    mmdebstrap uidmap qemu-user googletest librsvg2-bin python3 xz-utils git file binutils util-linux xvfb x11-utils
    xdotool xclip openbox dbus-x11 fcitx5 fcitx5-chinese-addons cmark-gfm)
RELEASE_PACKAGES=(osslsigncode gnupg openssl)

ensure_packages() {
    local missing=()
    local package
    for package in "$@"; do
        if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$package")
        fi
    done
    if [ ${#missing[@]} -eq 0 ]; then
        return 0
    fi
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo=(sudo)
    fi
    if ! "${sudo[@]}" apt-get update -q || ! DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q \
        --no-install-recommends "${missing[@]}"; then
        echo "Could not install the Debian packages ${missing[*]} (apt-get's reason is above)" >&2
        return 1
    fi
}

# Adds a foreign architecture to dpkg (i386, for 32-bit wine) when it is
# not there yet, as root or through sudo; ensure_packages then updates apt's
# lists and installs packages of it (wine32:i386).
ensure_architecture() {
    dpkg --print-foreign-architectures | grep -qx "$1" && return 0
    echo "Adding the $1 architecture to dpkg"
    local sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    if ! "${sudo[@]}" dpkg --add-architecture "$1" || ! "${sudo[@]}" apt-get update -q >/dev/null; then
        echo "Could not add the $1 architecture (dpkg's or apt-get's reason is above)" >&2
        return 1
    fi
}

# apt-get source (scripts/steps/qt-source.sh) needs deb-src lines for the release this
# machine runs, the security suite among them: a Qt with a security fix has
# its source there. An older file of ours without it is written anew.
ensure_deb_src() {
    local codename deb_src wanted
    # shellcheck source=/dev/null
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    deb_src=/etc/apt/sources.list.d/vornik-deb-src.sources
    wanted=$(printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n\n' \
        http://deb.debian.org/debian "$codename $codename-updates" \
        http://deb.debian.org/debian-security "$codename-security")
    if { [ -f "$deb_src" ] && [ "$(cat "$deb_src")" != "$wanted" ]; } ||
        ! apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Package: qt6-base$'; then
        local sudo=()
        [ "$(id -u)" -eq 0 ] || sudo=(sudo)
        echo "$wanted" | "${sudo[@]}" tee "$deb_src" >/dev/null
        if ! "${sudo[@]}" apt-get update -q >/dev/null; then
            echo "apt-get update failed after adding the deb-src lines" >&2
            return 1
        fi
    fi
}

# The program's version, from the project() line of CMakeLists.txt; empty
# when there is none. Run from the project's folder.
project_version() {
    sed -n 's/^project(vornik VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt
}

# The commit the source is of, and its time in seconds since 1970: from
# SOURCE-ARCHIVE.txt where the source was unpacked from a source archive
# (it has no .git), else from git. Run from the project's folder.
source_commit() {
    if [ -f SOURCE-ARCHIVE.txt ]; then
        sed -n 's/^commit //p' SOURCE-ARCHIVE.txt
    else
        git rev-parse HEAD
    fi
}
source_date() {
    if [ -f SOURCE-ARCHIVE.txt ]; then
        sed -n 's/^commit-time //p' SOURCE-ARCHIVE.txt
    else
        git log -1 --format=%ct
    fi
}
# The project's files: those git knows that the work tree holds, or, in a
# project unpacked from a source archive, those its SOURCE-ARCHIVE.txt lists.
project_files() {
    if [ -f SOURCE-ARCHIVE.txt ]; then
        sed -n 's/^file [0-9a-f]* //p' SOURCE-ARCHIVE.txt
    else
        git ls-files | while IFS= read -r file; do [ ! -f "$file" ] || echo "$file"; done
    fi
}

# Writes SHA256SUMS into a folder of what users get: the SHA-256 of every
# other file in it and in its folders (apt/), by path, so that what was
# handed on can be checked against what its source archive rebuilds
# (sha256sum -c SHA256SUMS). Not listed: the signatures that
# scripts/sign-release.sh adds (signatures/, SHA256SUMS.asc, InRelease and
# the apt keyring), which no rebuild makes.
write_sha256sums() {
    (cd "$1" && find . -type f ! -name 'SHA256SUMS*' ! -path './signatures/*' ! -name InRelease \
        ! -name 'vornik-archive-keyring.gpg' -printf '%P\0' | LC_ALL=C sort -z |
        xargs -0 sha256sum -- >SHA256SUMS.partial && mv SHA256SUMS.partial SHA256SUMS)
}

# Configures the named preset, with any more CMake options given, and
# builds it.
build_preset() {
    local preset=$1
    shift
    cmake --preset "$preset" "$@" && cmake --build --preset "$preset" -j "$(nproc)"
}

# Installs the packages each named kind of build needs: build, test,
# windows, linux-portable, release (and dpkg's i386 architecture, for
# wine32, and the deb-src lines Qt's source comes from).
ensure_packages_for() {
    local kind packages=()
    for kind in "$@"; do
        case $kind in
        build) packages+=("${BUILD_PACKAGES[@]}") ;;
        test) packages+=("${TEST_PACKAGES[@]}") ;;
        windows)
            ensure_architecture i386 || return 1
            packages+=("${WINDOWS_PACKAGES[@]}")
            ;;
        linux-portable) packages+=("${PORTABLE_PACKAGES[@]}") ;;
        release) packages+=("${RELEASE_PACKAGES[@]}") ;;
        *)
            echo "no such kind of build: $kind" >&2
            return 1
            ;;
        esac
    done
    ensure_packages "${packages[@]}"
}

# Tests find the program's window by its title, which Qt writes into WM_NAME
# in the program's locale: in the C locale (a fresh machine often has no
# other) it holds no Vornik程序. LANG rather than LC_ALL, so that a test may
# still start the program in Chinese.
use_utf8_locale() {
    if [ "$(locale charmap 2>/dev/null)" != UTF-8 ]; then
        unset LC_ALL LC_CTYPE
        export LANG=C.UTF-8
    fi
}

# A scratch folder for a check, in $scratch, removed when the script ends:
# first the processes whose ids the script put in pids and the Xvfb that
# start_xvfb started in it are stopped, then the script's own at_exit runs,
# if it defines one.
make_scratch() {
    scratch=$(mktemp -d)
    pids=()
    trap remove_scratch EXIT
}
# shellcheck disable=SC2317  # called by the trap
remove_scratch() {
    local pid
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    [ ! -s "$scratch/xvfb.pid" ] || kill "$(cat "$scratch/xvfb.pid")" 2>/dev/null || true
    ! declare -F at_exit >/dev/null || at_exit
    rm -rf "$scratch"
}

# Starts Xvfb on a display number it picks itself, in a session of its own so
# that it may outlive the caller, with its files in DIR: xvfb.display (the
# number), xvfb.log and xvfb.pid. Exports DISPLAY; fails when no display came
# up within five seconds. -noreset: an X server resets when its last client
# leaves, and drops a client that connects meanwhile (a program starting
# while xdotool looks for its window).
start_xvfb() {
    local dir=$1
    rm -f "$dir/xvfb.display"
    setsid Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$dir/xvfb.display" >"$dir/xvfb.log" 2>&1 &
    echo $! >"$dir/xvfb.pid"
    if ! wait_until 5 test -s "$dir/xvfb.display"; then
        echo "Xvfb did not start; see $dir/xvfb.log" >&2
        return 1
    fi
    DISPLAY=:$(head -n 1 "$dir/xvfb.display")
    export DISPLAY
}
