# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Cross-building for Windows with Debian's MinGW-w64 (the posix thread model,
# which C++ threads and Qt need), for the processor VORNIK_ARCH names:
# x86_64 (64-bit Windows) or i686 (32-bit Windows). Used for the static Qt and
# for the program alike, so both are built with one set of flags against one
# C++ library and runtime.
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

# The compiler: Debian's MinGW-w64 GCC, or, where VORNIK_MINGW_COMPILER is
# clang (the 64-bit static Qt: cmake/qt/windows-clang.txt), clang 14 for
# the same target, which builds Qt in less time. It compiles against GCC's own C++
# library and runtime, with GCC's emulated thread-local storage and
# exception model, so that GCC links the program and that Qt as one whole.
if(DEFINED ENV{VORNIK_MINGW_COMPILER})
    set(VORNIK_MINGW_COMPILER "$ENV{VORNIK_MINGW_COMPILER}" CACHE STRING "" FORCE)
endif()
set(ENV{VORNIK_MINGW_COMPILER} "${VORNIK_MINGW_COMPILER}")
set(CMAKE_RC_COMPILER ${_vornik_triple}-windres)
if(VORNIK_MINGW_COMPILER STREQUAL "clang")
    set(_vornik_gcc /usr/lib/gcc/${_vornik_triple}/12-posix)
    set(CMAKE_C_COMPILER clang-14)
    set(CMAKE_CXX_COMPILER clang++-14)
    set(CMAKE_C_COMPILER_TARGET ${_vornik_triple})
    set(CMAKE_CXX_COMPILER_TARGET ${_vornik_triple})
    set(CMAKE_AR llvm-ar-14 CACHE FILEPATH "")
    set(CMAKE_RANLIB llvm-ranlib-14 CACHE FILEPATH "")
    string(APPEND CMAKE_CXX_FLAGS_INIT " -nostdinc++ -isystem ${_vornik_gcc}/include/c++"
        " -isystem ${_vornik_gcc}/include/c++/${_vornik_triple} -isystem ${_vornik_gcc}/include/c++/backward")
    # What GCC predefines for MinGW-w64 and clang does not: type_info
    # compared out of line, as GCC's C++ library defines it.
    foreach(lang C CXX)
        string(APPEND CMAKE_${lang}_FLAGS_INIT
            " -femulated-tls -D__GXX_MERGED_TYPEINFO_NAMES=0 -D__GXX_TYPEINFO_EQUALITY_INLINE=0")
    endforeach()
    foreach(kind EXE SHARED MODULE)
        string(APPEND CMAKE_${kind}_LINKER_FLAGS_INIT " -fuse-ld=lld -rtlib=libgcc -L${_vornik_gcc} -pthread")
    endforeach()
else()
    set(CMAKE_C_COMPILER ${_vornik_triple}-gcc-posix)
    set(CMAKE_CXX_COMPILER ${_vornik_triple}-g++-posix)
    set(CMAKE_AR ${_vornik_triple}-gcc-ar-posix CACHE FILEPATH "")
    set(CMAKE_RANLIB ${_vornik_triple}-gcc-ranlib-posix CACHE FILEPATH "")
endif()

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
