# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The portable Linux program, for x86_64 or arm64: clang against a Debian 11
# sysroot (scripts/steps/sysroot.sh) that holds GCC 12's libstdc++, so that
# the result needs nothing newer than the glibc of Debian 10. Used for the
# static Qt and for the program alike.
# VORNIK_ARCH (amd64 or arm64) and VORNIK_SYSROOT come from the
# environment when it has them, and are kept in the cache for later runs.
set(CMAKE_SYSTEM_NAME Linux)

foreach(variable VORNIK_ARCH VORNIK_SYSROOT)
    if(DEFINED ENV{${variable}})
        set(${variable} "$ENV{${variable}}" CACHE STRING "" FORCE)
    endif()
    if(NOT ${variable})
        message(FATAL_ERROR "${variable} is not set (scripts/release/driver.py sets it)")
    endif()
    # try_compile's projects read this file again without the cache.
    set(ENV{${variable}} "${${variable}}")
endforeach()

if(VORNIK_ARCH STREQUAL "amd64")
    set(CMAKE_SYSTEM_PROCESSOR x86_64)
elseif(VORNIK_ARCH STREQUAL "arm64")
    set(CMAKE_SYSTEM_PROCESSOR aarch64)
else()
    message(FATAL_ERROR "VORNIK_ARCH is ${VORNIK_ARCH}, not amd64 or arm64")
endif()
set(_vornik_triple ${CMAKE_SYSTEM_PROCESSOR}-linux-gnu)

set(CMAKE_SYSROOT ${VORNIK_SYSROOT})
set(CMAKE_C_COMPILER clang-14)
set(CMAKE_CXX_COMPILER clang++-14)
set(CMAKE_C_COMPILER_TARGET ${_vornik_triple})
set(CMAKE_CXX_COMPILER_TARGET ${_vornik_triple})
set(CMAKE_AR llvm-ar-14 CACHE FILEPATH "")
set(CMAKE_RANLIB llvm-ranlib-14 CACHE FILEPATH "")
# GCC 12's headers and libraries from the sysroot, not this machine's. No
# path of the build machine goes into the objects: the sysroot's files are
# named as on the system they come from, the build's own relative to it.
foreach(lang C CXX)
    set(CMAKE_${lang}_FLAGS_INIT "--gcc-toolchain=${VORNIK_SYSROOT}/usr -ffile-prefix-map=${VORNIK_SYSROOT}/=/")
    string(APPEND CMAKE_${lang}_FLAGS_INIT
        " -ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=")
endforeach()
# lld links for either architecture. libstdc++ goes inside; libgcc_s stays
# shared, since the static unwinder needs a glibc 2.35 function.
foreach(kind EXE SHARED MODULE)
    set(CMAKE_${kind}_LINKER_FLAGS_INIT "-fuse-ld=lld -static-libstdc++")
endforeach()

set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_SYSROOT_DIR} ${VORNIK_SYSROOT})
set(ENV{PKG_CONFIG_LIBDIR} "${VORNIK_SYSROOT}/usr/lib/${_vornik_triple}/pkgconfig:${VORNIK_SYSROOT}/usr/share/pkgconfig")
