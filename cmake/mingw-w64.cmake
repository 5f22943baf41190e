# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-building for Windows with Debian's MinGW-w64 (the posix thread model,
# which C++ threads and Qt need), for the processor VORNIK_ARCH names:
# x86_64 (64-bit Windows) or i686 (32-bit Windows). Used for the static Qt and
# for the program alike, so both come from one compiler with one set of flags.
# VORNIK_ARCH comes from the environment when it has it (the preset's, or
# the Qt build script's), and is kept in the cache for later runs.
set(CMAKE_SYSTEM_NAME Windows)

if(DEFINED ENV{VORNIK_ARCH})
    set(VORNIK_ARCH "$ENV{VORNIK_ARCH}" CACHE STRING "" FORCE)
endif()
# try_compile's projects read this file again without the cache.
set(ENV{VORNIK_ARCH} "${VORNIK_ARCH}")
if(VORNIK_ARCH STREQUAL "x86_64")
    set(CMAKE_SYSTEM_PROCESSOR x86_64)
elseif(VORNIK_ARCH STREQUAL "i686")
    set(CMAKE_SYSTEM_PROCESSOR x86)
    # Debian's i686 compiler does its arithmetic on the x87 unit, whose
    # 80-bit registers round a product or quotient twice when it is stored.
    # SSE2 rounds each operation once to its type, as on x86-64, so both
    # programs compute the same bits. Every processor Windows 7 runs on
    # since the Pentium 4 has SSE2; the installer refuses one without.
    string(APPEND CMAKE_C_FLAGS_INIT " -msse2 -mfpmath=sse")
    string(APPEND CMAKE_CXX_FLAGS_INIT " -msse2 -mfpmath=sse")
else()
    message(FATAL_ERROR "VORNIK_ARCH is \"${VORNIK_ARCH}\", not x86_64 or i686")
endif()
set(_vornik_triple ${VORNIK_ARCH}-w64-mingw32)

set(CMAKE_C_COMPILER ${_vornik_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_vornik_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_vornik_triple}-windres)
set(CMAKE_AR ${_vornik_triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_vornik_triple}-gcc-ranlib-posix CACHE FILEPATH "")

# The same bytes from any folder and at any time: no path of the build
# machine in the objects, and no link time in the program's header.
foreach(lang C CXX)
    string(APPEND CMAKE_${lang}_FLAGS_INIT
        " -ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=")
endforeach()
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--no-insert-timestamp")

# Target libraries and headers come from the MinGW sysroot and the prefixes
# given in CMAKE_PREFIX_PATH (the static Qt); programs run on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${_vornik_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test executables built here run under wine: wine64 for 64-bit programs,
# wine (which runs 32-bit ones too) otherwise.
if(VORNIK_ARCH STREQUAL "x86_64")
    find_program(VORNIK_WINE NAMES wine64 wine)
else()
    find_program(VORNIK_WINE NAMES wine)
endif()
if(VORNIK_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VORNIK_WINE})
endif()
