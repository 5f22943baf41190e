# SPDX-FileCopyrightText: 2026 The Vornik developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Run by CPack once it has staged the files and before NSIS packs them:
# NSIS keeps each file's time in the installer, so every staged file is
# dated by SOURCE_DATE_EPOCH (the commit's time; scripts/windows.sh sets it)
# and the same files make the same installer at any time.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    message(STATUS "SOURCE_DATE_EPOCH is unset: the installer keeps the files' own times")
    return()
endif()
file(GLOB_RECURSE staged LIST_DIRECTORIES true "${CPACK_TEMPORARY_DIRECTORY}/*")
if(NOT staged)
    message(FATAL_ERROR "nothing staged in ${CPACK_TEMPORARY_DIRECTORY}")
endif()
execute_process(COMMAND touch -h -d "@$ENV{SOURCE_DATE_EPOCH}" ${staged} COMMAND_ERROR_IS_FATAL ANY)
