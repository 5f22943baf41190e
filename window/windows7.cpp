// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows7.h"

// Built against the Windows 7 interface: nothing newer may slip in here.
#undef WINVER
#undef _WIN32_WINNT
#define WINVER 0x0601
#define _WIN32_WINNT 0x0601
#include <windows.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vornik::windows7 {

namespace {

enum class Library { Kernelbase, Shcore, User32, Combase, Dxgi };

const wchar_t* libraryName(Library library) {
    switch (library) {
    case Library::Kernelbase:
        return L"kernelbase.dll";
    case Library::Shcore:
        return L"shcore.dll";
    case Library::User32:
        return L"user32.dll";
    case Library::Combase:
        return L"combase.dll";
    case Library::Dxgi:
        return L"dxgi.dll";
    }
    return L"";
}

// Only from the system folder: a DLL of that name beside the program must
// never be loaded in its place.
HMODULE systemLibrary(Library library) {
    const wchar_t* name = libraryName(library);
    if (HMODULE loaded = GetModuleHandleW(name)) {
        return loaded;
    }
    std::array<wchar_t, MAX_PATH + 32> path{};
    const UINT length = GetSystemDirectoryW(path.data(), MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return nullptr;
    }
    path[length] = L'\\';
    std::wcscpy(path.data() + length + 1, name);
    return LoadLibraryW(path.data());
}

bool fallbacksForced() {
    static const bool forced = [] {
        std::array<wchar_t, 8> value{};
        const DWORD length = GetEnvironmentVariableW(L"VORNIK_WINDOWS7_FALLBACKS", value.data(),
                                                     static_cast<DWORD>(value.size()));
        return length == 1 && value[0] == L'1';
    }();
    return forced;
}

struct Import {
    const char* name;
    Library library;
};

// In the order of the slots below.
constexpr Import kImports[] = {
    {"WaitOnAddress", Library::Kernelbase},
    {"WakeByAddressSingle", Library::Kernelbase},
    {"WakeByAddressAll", Library::Kernelbase},
    {"GetDpiForMonitor", Library::Shcore},
    {"GetProcessDpiAwareness", Library::Shcore},
    {"SetProcessDpiAwareness", Library::Shcore},
    {"AdjustWindowRectExForDpi", Library::User32},
    {"EnableNonClientDpiScaling", Library::User32},
    {"GetAwarenessFromDpiAwarenessContext", Library::User32},
    {"GetDpiForWindow", Library::User32},
    {"GetSystemMetricsForDpi", Library::User32},
    {"GetWindowDpiAwarenessContext", Library::User32},
    {"SetProcessDpiAwarenessContext", Library::User32},
    {"SystemParametersInfoForDpi", Library::User32},
    {"GetPointerInfo", Library::User32},
    {"GetPointerType", Library::User32},
    {"GetPointerFrameTouchInfo", Library::User32},
    {"GetPointerFrameTouchInfoHistory", Library::User32},
    {"GetPointerPenInfo", Library::User32},
    {"GetPointerPenInfoHistory", Library::User32},
    {"SkipPointerFrameMessages", Library::User32},
    {"RoGetActivationFactory", Library::Combase},
    {"WindowsCreateStringReference", Library::Combase},
    {"CreateDXGIFactory2", Library::Dxgi},
};

enum class Resolved : int { Not, System, Fallback };
std::array<std::atomic<Resolved>, std::size(kImports)> resolved{};

// The first call through a slot: finds the function, puts it into the slot
// for every later call, and makes this call with it.
template <std::size_t Index, typename Function>
struct FirstCall;

template <std::size_t Index, typename Result, typename... Arguments>
struct FirstCall<Index, Result(WINAPI*)(Arguments...)> {
    using Function = Result(WINAPI*)(Arguments...);

    template <Function* Slot, Function Fallback>
    static Result WINAPI call(Arguments... arguments) {
        Function function = Fallback;
        if (!fallbacksForced()) {
            if (HMODULE library = systemLibrary(kImports[Index].library)) {
                if (FARPROC found = GetProcAddress(library, kImports[Index].name)) {
                    function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
                }
            }
        }
        resolved[Index] = function == Fallback ? Resolved::Fallback : Resolved::System;
        __atomic_store_n(Slot, function, __ATOMIC_RELEASE);
        return function(arguments...);
    }
};

// The system's DPI, which Windows 7 applies to every monitor and window of a
// DPI-aware program.
UINT systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen != nullptr) {
        ReleaseDC(nullptr, screen);
    }
    return dpi > 0 ? static_cast<UINT>(dpi) : 96u;
}

// The awareness values of Windows 8.1 and 10, as plain numbers.
constexpr int kDpiUnaware = 0;
constexpr int kSystemDpiAware = 1;
constexpr int kInvalidDpiAwareness = -1;
// DPI_AWARENESS_CONTEXT_UNAWARE and _SYSTEM_AWARE are the handles -1 and -2.
HANDLE awarenessContext(int awareness) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1 - awareness));
}

// WaitOnAddress: one lock and condition variable per bucket of addresses. A
// wake-up for one address wakes every waiter of its bucket; those waiting on
// another address return and compare again, as after any spurious return.
struct Bucket {
    SRWLOCK lock = SRWLOCK_INIT;
    CONDITION_VARIABLE wake = CONDITION_VARIABLE_INIT;
};
std::array<Bucket, 64> buckets;

Bucket& bucketOf(const volatile void* address) {
    const auto bits = reinterpret_cast<std::uintptr_t>(address);
    return buckets[(bits >> 3) % buckets.size()];
}

bool holds(const volatile void* address, const void* compare, std::size_t size) {
    switch (size) {
    case 1:
        return *static_cast<const volatile std::uint8_t*>(address) == *static_cast<const std::uint8_t*>(compare);
    case 2:
        return *static_cast<const volatile std::uint16_t*>(address) == *static_cast<const std::uint16_t*>(compare);
    case 4:
        return *static_cast<const volatile std::uint32_t*>(address) == *static_cast<const std::uint32_t*>(compare);
    default:
        return *static_cast<const volatile std::uint64_t*>(address) == *static_cast<const std::uint64_t*>(compare);
    }
}

void wakeBucket(const void* address) {
    Bucket& bucket = bucketOf(address);
    // A waiter compares and starts to sleep while it holds the lock, so once
    // the lock has been free the waiter is either asleep or has seen the new
    // value.
    AcquireSRWLockExclusive(&bucket.lock);
    ReleaseSRWLockExclusive(&bucket.lock);
    WakeAllConditionVariable(&bucket.wake);
}

BOOL WINAPI waitOnAddressFallback(volatile VOID* address, PVOID compare, SIZE_T size, DWORD milliseconds) {
    return waitOnAddress(address, compare, size, milliseconds);
}
VOID WINAPI wakeByAddressSingleFallback(PVOID address) { wakeBucket(address); }
VOID WINAPI wakeByAddressAllFallback(PVOID address) { wakeBucket(address); }

HRESULT WINAPI getDpiForMonitorFallback(HMONITOR, int, UINT* dpiX, UINT* dpiY) {
    if (dpiX == nullptr || dpiY == nullptr) {
        return E_INVALIDARG;
    }
    *dpiX = *dpiY = systemDpi();
    return S_OK;
}
HRESULT WINAPI getProcessDpiAwarenessFallback(HANDLE, int* awareness) {
    if (awareness == nullptr) {
        return E_INVALIDARG;
    }
    *awareness = IsProcessDPIAware() ? kSystemDpiAware : kDpiUnaware;
    return S_OK;
}
// Windows 7 knows one awareness besides none: the system's DPI.
HRESULT WINAPI setProcessDpiAwarenessFallback(int awareness) {
    if (awareness != kDpiUnaware && !SetProcessDPIAware()) {
        return HRESULT_FROM_WIN32(GetLastError());
    }
    return S_OK;
}
BOOL WINAPI adjustWindowRectExForDpiFallback(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle, UINT) {
    return AdjustWindowRectEx(rect, style, menu, exStyle);
}
// Asked for windows aware of each monitor's DPI only, which there are none.
BOOL WINAPI enableNonClientDpiScalingFallback(HWND) { return TRUE; }
int WINAPI getAwarenessFromDpiAwarenessContextFallback(HANDLE context) {
    if (context == awarenessContext(kDpiUnaware)) {
        return kDpiUnaware;
    }
    if (context == awarenessContext(kSystemDpiAware)) {
        return kSystemDpiAware;
    }
    return kInvalidDpiAwareness;
}
UINT WINAPI getDpiForWindowFallback(HWND) { return systemDpi(); }
int WINAPI getSystemMetricsForDpiFallback(int index, UINT) { return GetSystemMetrics(index); }
HANDLE WINAPI getWindowDpiAwarenessContextFallback(HWND) {
    return awarenessContext(IsProcessDPIAware() ? kSystemDpiAware : kDpiUnaware);
}
// Qt then asks SetProcessDpiAwareness, which the fallback above answers.
BOOL WINAPI setProcessDpiAwarenessContextFallback(HANDLE) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
BOOL WINAPI systemParametersInfoForDpiFallback(UINT action, UINT parameter, PVOID value, UINT update, UINT) {
    return SystemParametersInfoW(action, parameter, value, update);
}
// Windows 7 sends no pointer messages, so these are never asked about a
// pointer that exists.
BOOL WINAPI pointerFallback1(UINT32, PVOID) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
BOOL WINAPI pointerFallback2(UINT32, UINT32*, PVOID) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
BOOL WINAPI pointerFallback3(UINT32, UINT32*, UINT32*, PVOID) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
BOOL WINAPI skipPointerFrameMessagesFallback(UINT32) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
// Qt asks WinRT only whether the PC is in tablet mode; there is none.
HRESULT WINAPI roGetActivationFactoryFallback(PVOID, REFIID, void** factory) {
    if (factory != nullptr) {
        *factory = nullptr;
    }
    return E_NOTIMPL;
}
HRESULT WINAPI windowsCreateStringReferenceFallback(PCWSTR, UINT32, PVOID, PVOID* string) {
    if (string != nullptr) {
        *string = nullptr;
    }
    return E_NOTIMPL;
}
// Only Qt's Direct3D 11 renderer asks for it; the widgets never draw there.
HRESULT WINAPI createDxgiFactory2Fallback(UINT, REFIID, void** factory) {
    if (factory != nullptr) {
        *factory = nullptr;
    }
    return E_NOTIMPL;
}

using WaitOnAddressFunction = BOOL(WINAPI*)(volatile VOID*, PVOID, SIZE_T, DWORD);
using WakeFunction = VOID(WINAPI*)(PVOID);
using GetDpiForMonitorFunction = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
using GetProcessDpiAwarenessFunction = HRESULT(WINAPI*)(HANDLE, int*);
using SetProcessDpiAwarenessFunction = HRESULT(WINAPI*)(int);
using AdjustWindowRectExForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
using WindowFunction = BOOL(WINAPI*)(HWND);
using AwarenessFunction = int(WINAPI*)(HANDLE);
using DpiForWindowFunction = UINT(WINAPI*)(HWND);
using SystemMetricsFunction = int(WINAPI*)(int, UINT);
using WindowContextFunction = HANDLE(WINAPI*)(HWND);
using SetContextFunction = BOOL(WINAPI*)(HANDLE);
using SystemParametersFunction = BOOL(WINAPI*)(UINT, UINT, PVOID, UINT, UINT);
using PointerFunction1 = BOOL(WINAPI*)(UINT32, PVOID);
using PointerFunction2 = BOOL(WINAPI*)(UINT32, UINT32*, PVOID);
using PointerFunction3 = BOOL(WINAPI*)(UINT32, UINT32*, UINT32*, PVOID);
using SkipFunction = BOOL(WINAPI*)(UINT32);
using ActivationFactoryFunction = HRESULT(WINAPI*)(PVOID, REFIID, void**);
using StringReferenceFunction = HRESULT(WINAPI*)(PCWSTR, UINT32, PVOID, PVOID*);
using DxgiFactoryFunction = HRESULT(WINAPI*)(UINT, REFIID, void**);

}  // namespace

}  // namespace vornik::windows7

// The import slots, under the names the linker gives the system's, and the
// stub an import library has for each: a jump through the slot. Qt's code
// calls through the slot where it declares the function dllimport, and
// through the stub elsewhere.
using namespace vornik::windows7;
#define VORNIK_SLOT(index, type, function, fallback)                               \
    static_assert(std::string_view(kImports[index].name) == #function);             \
    extern type slot_##function __asm__("__imp_" #function);                        \
    type slot_##function = &FirstCall<index, type>::call<&slot_##function, &fallback>; \
    extern "C" __attribute__((naked)) void stub_##function() __asm__(#function);    \
    void stub_##function() { __asm__("jmp *__imp_" #function "(%rip)"); }
VORNIK_SLOT(0, WaitOnAddressFunction, WaitOnAddress, waitOnAddressFallback)
VORNIK_SLOT(1, WakeFunction, WakeByAddressSingle, wakeByAddressSingleFallback)
VORNIK_SLOT(2, WakeFunction, WakeByAddressAll, wakeByAddressAllFallback)
VORNIK_SLOT(3, GetDpiForMonitorFunction, GetDpiForMonitor, getDpiForMonitorFallback)
VORNIK_SLOT(4, GetProcessDpiAwarenessFunction, GetProcessDpiAwareness, getProcessDpiAwarenessFallback)
VORNIK_SLOT(5, SetProcessDpiAwarenessFunction, SetProcessDpiAwareness, setProcessDpiAwarenessFallback)
VORNIK_SLOT(6, AdjustWindowRectExForDpiFunction, AdjustWindowRectExForDpi, adjustWindowRectExForDpiFallback)
VORNIK_SLOT(7, WindowFunction, EnableNonClientDpiScaling, enableNonClientDpiScalingFallback)
VORNIK_SLOT(8, AwarenessFunction, GetAwarenessFromDpiAwarenessContext, getAwarenessFromDpiAwarenessContextFallback)
VORNIK_SLOT(9, DpiForWindowFunction, GetDpiForWindow, getDpiForWindowFallback)
VORNIK_SLOT(10, SystemMetricsFunction, GetSystemMetricsForDpi, getSystemMetricsForDpiFallback)
VORNIK_SLOT(11, WindowContextFunction, GetWindowDpiAwarenessContext, getWindowDpiAwarenessContextFallback)
VORNIK_SLOT(12, SetContextFunction, SetProcessDpiAwarenessContext, setProcessDpiAwarenessContextFallback)
VORNIK_SLOT(13, SystemParametersFunction, SystemParametersInfoForDpi, systemParametersInfoForDpiFallback)
VORNIK_SLOT(14, PointerFunction1, GetPointerInfo, pointerFallback1)
VORNIK_SLOT(15, PointerFunction1, GetPointerType, pointerFallback1)
VORNIK_SLOT(16, PointerFunction2, GetPointerFrameTouchInfo, pointerFallback2)
VORNIK_SLOT(17, PointerFunction3, GetPointerFrameTouchInfoHistory, pointerFallback3)
VORNIK_SLOT(18, PointerFunction1, GetPointerPenInfo, pointerFallback1)
VORNIK_SLOT(19, PointerFunction2, GetPointerPenInfoHistory, pointerFallback2)
VORNIK_SLOT(20, SkipFunction, SkipPointerFrameMessages, skipPointerFrameMessagesFallback)
VORNIK_SLOT(21, ActivationFactoryFunction, RoGetActivationFactory, roGetActivationFactoryFallback)
VORNIK_SLOT(22, StringReferenceFunction, WindowsCreateStringReference, windowsCreateStringReferenceFallback)
VORNIK_SLOT(23, DxgiFactoryFunction, CreateDXGIFactory2, createDxgiFactory2Fallback)
#undef VORNIK_SLOT



namespace vornik::windows7 {

int waitOnAddress(volatile void* address, void* compare, std::size_t size, unsigned long milliseconds) {
    if (address == nullptr || compare == nullptr || (size != 1 && size != 2 && size != 4 && size != 8)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Bucket& bucket = bucketOf(address);
    AcquireSRWLockExclusive(&bucket.lock);
    BOOL woken = TRUE;
    DWORD error = ERROR_SUCCESS;
    if (holds(address, compare, size)) {
        woken = SleepConditionVariableSRW(&bucket.wake, &bucket.lock, milliseconds, 0);
        error = GetLastError();  // ERROR_TIMEOUT when the time ran out
    }
    ReleaseSRWLockExclusive(&bucket.lock);
    if (!woken) {
        SetLastError(error);
    }
    return woken;
}

void wakeByAddressSingle(void* address) { wakeBucket(address); }
void wakeByAddressAll(void* address) { wakeBucket(address); }

std::vector<std::string> resolvedFunctions() {
    std::vector<std::string> names;
    for (std::size_t i = 0; i < std::size(kImports); ++i) {
        const Resolved state = resolved[i];
        if (state != Resolved::Not) {
            names.push_back(std::string(kImports[i].name) + (state == Resolved::System ? ": system" : ": fallback"));
        }
    }
    return names;
}

}  // namespace vornik::windows7
