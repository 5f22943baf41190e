// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the Windows program carries for Windows 7 SP1 to 8.1 and early
// Windows 10: Qt 6 calls functions those systems lack, and Windows refuses
// to start a program that imports one. The program defines the import slots
// of those functions itself, so no import entry is made; on first use each
// slot finds the real function or takes a fallback that keeps the program
// correct. Setting VORNIK_WINDOWS7_FALLBACKS=1 makes every slot take its
// fallback, so that the fallbacks can be tested where Windows has it all;
// =user32 only those of user32's functions, as on Windows 8.1 and Windows 10
// before 1607, where the fallbacks are built on shcore's functions.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace vornik::windows7 {

// The fallback for WaitOnAddress and its wake functions: a wait compares
// under a lock that the wakers take too, so a wake-up is never lost; a wait
// may return without one, as the real function's may.
int waitOnAddress(volatile void* address, void* compare, std::size_t size, unsigned long milliseconds);
void wakeByAddressSingle(void* address);
void wakeByAddressAll(void* address);

// The functions resolved so far, as "name (library): system" or
// "name (library): fallback".
std::vector<std::string> resolvedFunctions();

}  // namespace vornik::windows7
