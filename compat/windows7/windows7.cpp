// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "windows7.h"

// The import stubs below jump through their slots in x86 code, 64-bit or
// 32-bit.
#if !defined(__x86_64__) && !defined(__i386__)
#error "the Windows 7 import slots are written for x86-64 and i386 only"
#endif

// Built against the Windows 7 interface: nothing newer may slip in here.
#undef WINVER
#undef _WIN32_WINNT
#define WINVER 0x0601
#define _WIN32_WINNT 0x0601
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <initializer_list>
#include <iterator>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

// shcore's functions by their Windows names: calls go through the program's
// own import slots below, to the system's function or to its fallback.
extern "C" {
HRESULT WINAPI GetDpiForMonitor(HMONITOR monitor, int type, UINT* dpiX, UINT* dpiY);
HRESULT WINAPI GetProcessDpiAwareness(HANDLE process, int* awareness);
}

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

// By its full path in the system folder only, both when it is looked for
// among the loaded ones and when it is loaded: a DLL of that name beside the
// program, or loaded from elsewhere, must never stand in for the system's.
HMODULE systemLibrary(Library library) {
    std::array<wchar_t, MAX_PATH + 32> path{};
    const UINT length = GetSystemDirectoryW(path.data(), MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return nullptr;
    }
    path[length] = L'\\';
    std::wcscpy(path.data() + length + 1, libraryName(library));
    if (HMODULE loaded = GetModuleHandleW(path.data())) {
        return loaded;
    }
    return LoadLibraryW(path.data());
}

// VORNIK_WINDOWS7_FALLBACKS=1 forces every fallback, as on Windows 7;
// =user32 those of user32 alone, as on Windows 8.1 and Windows 10 before
// 1607, which have shcore's functions but not user32's.
bool fallbackForced(Library library) {
    enum class Forced { None, All, User32 };
    static const Forced forced = [] {
        std::array<wchar_t, 8> value{};
        const DWORD length = GetEnvironmentVariableW(L"VORNIK_WINDOWS7_FALLBACKS", value.data(),
                                                     static_cast<DWORD>(value.size()));
        const std::wstring_view set(value.data(), length < value.size() ? length : 0);
        return set == L"1" ? Forced::All : set == L"user32" ? Forced::User32 : Forced::None;
    }();
    return forced == Forced::All || (forced == Forced::User32 && library == Library::User32);
}

struct Import {
    const char* name;
    Library library;
    // Functions of one group only work together: all are the system's or
    // all are the fallbacks (a fallback wait is not woken by the system).
    int group = 0;
};

constexpr int kWaitOnAddressGroup = 1;

// In the order of the slots below.
constexpr Import kImports[] = {
    {"WaitOnAddress", Library::Kernelbase, kWaitOnAddressGroup},
    {"WakeByAddressSingle", Library::Kernelbase, kWaitOnAddressGroup},
    {"WakeByAddressAll", Library::Kernelbase, kWaitOnAddressGroup},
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
constinit std::array<std::atomic<Resolved>, std::size(kImports)> resolved{};

// The system's function, or null where it lacks it or its fallback is
// forced; for a function of a group, only where it has the whole group.
FARPROC systemFunction(std::size_t index) {
    const Import& import = kImports[index];
    if (fallbackForced(import.library)) {
        return nullptr;
    }
    HMODULE library = systemLibrary(import.library);
    if (library == nullptr) {
        return nullptr;
    }
    if (import.group != 0) {
        for (const Import& other : kImports) {
            if (other.group == import.group && GetProcAddress(library, other.name) == nullptr) {
                return nullptr;
            }
        }
    }
    return GetProcAddress(library, import.name);
}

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
        if (FARPROC found = systemFunction(Index)) {
            function = reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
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

// A metric the system gives at its own DPI, for the DPI asked about: the
// *ForDpi functions answer for that DPI (Qt asks for 96 and scales by the
// screen's factor itself), while the older ones answer a DPI-aware process
// at the system DPI.
int forDpi(int value, UINT dpi) {
    return MulDiv(value, static_cast<int>(dpi), static_cast<int>(systemDpi()));
}

void fontForDpi(LOGFONTW& font, UINT dpi) {
    font.lfHeight = forDpi(font.lfHeight, dpi);
    font.lfWidth = forDpi(font.lfWidth, dpi);
}

// The awareness values of Windows 8.1 and 10, as plain numbers.
constexpr int kDpiUnaware = 0;
constexpr int kSystemDpiAware = 1;
constexpr int kPerMonitorDpiAware = 2;
constexpr int kInvalidDpiAwareness = -1;
constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI

// The process's awareness: shcore's own on Windows 8.1 and later, else the
// fallback's answer from what Windows 7 knows.
int processAwareness() {
    int awareness = kDpiUnaware;
    return GetProcessDpiAwareness(nullptr, &awareness) == S_OK ? awareness : kDpiUnaware;
}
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
constinit std::array<Bucket, 64> buckets;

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
// The frame around an empty rectangle, at the system DPI, scaled to the DPI
// asked about and put around the rectangle.
BOOL WINAPI adjustWindowRectExForDpiFallback(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle, UINT dpi) {
    RECT frame{0, 0, 0, 0};
    if (rect == nullptr || !AdjustWindowRectEx(&frame, style, menu, exStyle)) {
        return FALSE;
    }
    rect->left += forDpi(frame.left, dpi);
    rect->top += forDpi(frame.top, dpi);
    rect->right += forDpi(frame.right, dpi);
    rect->bottom += forDpi(frame.bottom, dpi);
    return TRUE;
}
// Asked for windows aware of each monitor's DPI only, which there are none.
BOOL WINAPI enableNonClientDpiScalingFallback(HWND) { return TRUE; }
int WINAPI getAwarenessFromDpiAwarenessContextFallback(HANDLE context) {
    for (const int awareness : {kDpiUnaware, kSystemDpiAware, kPerMonitorDpiAware}) {
        if (context == awarenessContext(awareness)) {
            return awareness;
        }
    }
    return kInvalidDpiAwareness;
}
// A process aware of each monitor's DPI (Windows 8.1's shcore) gets the DPI
// of the window's monitor; any other the system's.
UINT WINAPI getDpiForWindowFallback(HWND window) {
    if (processAwareness() == kPerMonitorDpiAware) {
        UINT dpiX = 0;
        UINT dpiY = 0;
        if (GetDpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &dpiX, &dpiY) == S_OK) {
            return dpiY;
        }
    }
    return systemDpi();
}
// Only sizes follow the DPI; counts, flags and the screen's size do not.
int WINAPI getSystemMetricsForDpiFallback(int index, UINT dpi) {
    static constexpr int kSizes[] = {
        SM_CXVSCROLL,     SM_CYHSCROLL,     SM_CYCAPTION,     SM_CXBORDER,      SM_CYBORDER,
        SM_CXDLGFRAME,    SM_CYDLGFRAME,    SM_CYVTHUMB,      SM_CXHTHUMB,      SM_CXICON,
        SM_CYICON,        SM_CXCURSOR,      SM_CYCURSOR,      SM_CYMENU,        SM_CYVSCROLL,
        SM_CXHSCROLL,     SM_CXMIN,         SM_CYMIN,         SM_CXSIZE,        SM_CYSIZE,
        SM_CXFRAME,       SM_CYFRAME,       SM_CXMINTRACK,    SM_CYMINTRACK,    SM_CXDOUBLECLK,
        SM_CYDOUBLECLK,   SM_CXICONSPACING, SM_CYICONSPACING, SM_CXEDGE,        SM_CYEDGE,
        SM_CXMINSPACING,  SM_CYMINSPACING,  SM_CXSMICON,      SM_CYSMICON,      SM_CYSMCAPTION,
        SM_CXSMSIZE,      SM_CYSMSIZE,      SM_CXMENUSIZE,    SM_CYMENUSIZE,    SM_CXMINIMIZED,
        SM_CYMINIMIZED,   SM_CXDRAG,        SM_CYDRAG,        SM_CXMENUCHECK,   SM_CYMENUCHECK,
        SM_CXFOCUSBORDER, SM_CYFOCUSBORDER, SM_CXPADDEDBORDER,
    };
    const int value = GetSystemMetrics(index);
    return std::find(std::begin(kSizes), std::end(kSizes), index) != std::end(kSizes) ? forDpi(value, dpi) : value;
}
HANDLE WINAPI getWindowDpiAwarenessContextFallback(HWND) { return awarenessContext(processAwareness()); }
// Qt then asks SetProcessDpiAwareness, which the fallback above answers.
BOOL WINAPI setProcessDpiAwarenessContextFallback(HANDLE) {
    SetLastError(ERROR_NOT_SUPPORTED);
    return FALSE;
}
// Qt asks for the fonts and metrics at 96 dots per inch and scales them by
// the screen's factor itself; the system's answer is for its own DPI, and
// passed on as it is they would be scaled twice.
BOOL WINAPI systemParametersInfoForDpiFallback(UINT action, UINT parameter, PVOID value, UINT update, UINT dpi) {
    if (!SystemParametersInfoW(action, parameter, value, update)) {
        return FALSE;
    }
    switch (action) {
    case SPI_GETNONCLIENTMETRICS: {
        auto& metrics = *static_cast<NONCLIENTMETRICSW*>(value);
        for (int* size : {&metrics.iBorderWidth, &metrics.iScrollWidth, &metrics.iScrollHeight, &metrics.iCaptionWidth,
                          &metrics.iCaptionHeight, &metrics.iSmCaptionWidth, &metrics.iSmCaptionHeight,
                          &metrics.iMenuWidth, &metrics.iMenuHeight}) {
            *size = forDpi(*size, dpi);
        }
        for (LOGFONTW* font : {&metrics.lfCaptionFont, &metrics.lfSmCaptionFont, &metrics.lfMenuFont,
                               &metrics.lfStatusFont, &metrics.lfMessageFont}) {
            fontForDpi(*font, dpi);
        }
        // Only in the structure's Vista form.
        if (metrics.cbSize >= sizeof(NONCLIENTMETRICSW)) {
            metrics.iPaddedBorderWidth = forDpi(metrics.iPaddedBorderWidth, dpi);
        }
        break;
    }
    case SPI_GETICONTITLELOGFONT:
        fontForDpi(*static_cast<LOGFONTW*>(value), dpi);
        break;
    case SPI_GETICONMETRICS: {
        auto& metrics = *static_cast<ICONMETRICSW*>(value);
        metrics.iHorzSpacing = forDpi(metrics.iHorzSpacing, dpi);
        metrics.iVertSpacing = forDpi(metrics.iVertSpacing, dpi);
        fontForDpi(metrics.lfFont, dpi);
        break;
    }
    default:
        break;
    }
    return TRUE;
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

// The bytes a 32-bit stdcall function's arguments take on the stack, which
// its decorated name carries (GetDpiForWindow@4): each argument rounded up
// to 4 bytes, a reference (REFIID) passed as a pointer.
template <typename Argument>
constexpr std::size_t stackBytes() {
    const std::size_t size = std::is_reference_v<Argument> ? sizeof(void*) : sizeof(Argument);
    return (size + 3) / 4 * 4;
}

template <typename Function>
struct StackBytes;

template <typename Result, typename... Arguments>
struct StackBytes<Result(WINAPI*)(Arguments...)> {
    static constexpr std::size_t value = (stackBytes<Arguments>() + ... + 0);
};

// The import slots, under the names the linker gives the system's, and the
// stub an import library has for each: a jump through the slot. Qt's code
// calls through the slot where it declares the function dllimport, and
// through the stub elsewhere. A slot is a variable of the program, and the
// import names are made its aliases in the assembler, since a 32-bit name
// holds the byte count of the function's arguments (__imp__GetDpiForWindow@4
// and _GetDpiForWindow@4; on x86-64 __imp_GetDpiForWindow and
// GetDpiForWindow), which is computed here from the function's type. The
// stub lies in the code of a function that is never called: it only holds
// the assembler's lines.
#if defined(__x86_64__)
#define VORNIK_IMPORT_NAMES(function)                                           \
    ".globl __imp_" #function "\n.set __imp_" #function ", %c0\n"             \
    ".globl " #function "\n" #function ":\n\tjmp *__imp_" #function "(%%rip)\n"
#else
#define VORNIK_IMPORT_NAMES(function)                                           \
    ".globl __imp__" #function "@%c1\n.set __imp__" #function "@%c1, %c0\n"   \
    ".globl _" #function "@%c1\n_" #function "@%c1:\n\tjmp *__imp__" #function "@%c1\n"
#endif
using namespace vornik::windows7;
#define VORNIK_SLOT(index, type, function, fallback)                                                \
    static_assert(std::string_view(kImports[index].name) == #function);                              \
    constinit type slot_##function = &FirstCall<index, type>::call<&slot_##function, &fallback>;     \
    __attribute__((used)) static void names_##function() {                                           \
        __asm__(VORNIK_IMPORT_NAMES(function) : : "i"(&slot_##function), "i"(StackBytes<type>::value)); \
    }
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
#undef VORNIK_IMPORT_NAMES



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
            const std::wstring_view library = libraryName(kImports[i].library);
            names.push_back(std::string(kImports[i].name) + " (" + std::string(library.begin(), library.end()) + ")" +
                            (state == Resolved::System ? ": system" : ": fallback"));
        }
    }
    return names;
}

}  // namespace vornik::windows7
