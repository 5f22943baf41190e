# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-building for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, which C++ threads and Qt need). Used for the static Qt and for the
# program alike, so both come from one compiler.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(_vornik_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_vornik_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_vornik_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_vornik_triple}-windres)
set(CMAKE_AR ${_vornik_triple}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${_vornik_triple}-gcc-ranlib-posix CACHE FILEPATH "")

# Target libraries and headers come from the MinGW sysroot and the prefixes
# given in CMAKE_PREFIX_PATH (the static Qt); programs run on the build machine.
set(CMAKE_FIND_ROOT_PATH /usr/${_vornik_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test executables built here run under wine.
find_program(VORNIK_WINE NAMES wine64 wine)
if(VORNIK_WINE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${VORNIK_WINE})
endif()
