// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the Windows program carries for Windows 7. The WaitOnAddress
// fallback under many threads: waiters never miss a wake-up, time-outs end a
// wait, and a wake-up reaches its address among others that share its
// bucket (a lost wake-up would hang a waiter, so a watchdog ends a run that
// takes too long). And, in the run with VORNIK_WINDOWS7_FALLBACKS=1, every
// function Windows 7 lacks, called as Qt calls it, answering as the program
// needs it to there.
#include "windows7.h"

#include <gtest/gtest.h>

#include <windows.h>
#include <dxgi1_3.h>
#include <roapi.h>
#include <shellscalingapi.h>
#include <winstring.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <thread>
#include <vector>

namespace vornik::windows7 {
namespace {

using Clock = std::chrono::steady_clock;

// Ends the process if the test has not finished in time: a waiter that
// missed its wake-up sleeps for ever.
class Watchdog {
public:
    explicit Watchdog(std::chrono::seconds limit)
        : thread_([this, limit] {
              const auto deadline = Clock::now() + limit;
              while (!done_ && Clock::now() < deadline) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(10));
              }
              if (!done_) {
                  std::fprintf(stderr, "a waiter missed its wake-up: still waiting after %d s\n",
                               static_cast<int>(limit.count()));
                  std::fflush(stderr);
                  std::_Exit(1);
              }
          }) {}
    ~Watchdog() {
        done_ = true;
        thread_.join();
    }

private:
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// Waits, without time-out, until the value at address is at least target.
void waitUntilAtLeast(std::atomic<std::uint32_t>& value, std::uint32_t target) {
    for (std::uint32_t seen = value.load(); seen < target; seen = value.load()) {
        waitOnAddress(&value, &seen, sizeof seen, INFINITE);
    }
}

struct StressCase {
    const char* name;
    int waiters;
    int wakers;
    bool single;  // WakeByAddressSingle rather than WakeByAddressAll
};

const StressCase kStressCases[] = {
    {"one waiter, one waker, wake all", 1, 1, false},
    {"many waiters, many wakers, wake all", 8, 4, false},
    {"many waiters, one waker, wake single", 8, 1, true},
    {"many waiters, many wakers, wake single", 8, 4, true},
};

// Each waker adds to the counter and wakes; every waiter follows each step,
// so every wake-up it misses would leave it asleep for ever. WakeByAddress-
// Single wakes one waiter, so the wakers wake once per waiter.
TEST(WaitOnAddressFallback, NoWakeUpIsLost) {
    constexpr std::uint32_t kSteps = 2000;
    for (const StressCase& c : kStressCases) {
        SCOPED_TRACE(c.name);
        const Watchdog watchdog(std::chrono::seconds(60));
        std::atomic<std::uint32_t> counter{0};
        const std::uint32_t last = kSteps * static_cast<std::uint32_t>(c.wakers);
        std::vector<std::thread> threads;
        for (int w = 0; w < c.waiters; ++w) {
            threads.emplace_back([&] {
                for (std::uint32_t step = 1; step <= last; ++step) {
                    waitUntilAtLeast(counter, step);
                }
            });
        }
        for (int w = 0; w < c.wakers; ++w) {
            threads.emplace_back([&] {
                for (std::uint32_t step = 0; step < kSteps; ++step) {
                    counter.fetch_add(1);
                    for (int k = 0; k < (c.single ? c.waiters : 1); ++k) {
                        if (c.single) {
                            wakeByAddressSingle(&counter);
                        } else {
                            wakeByAddressAll(&counter);
                        }
                    }
                }
            });
        }
        for (std::thread& thread : threads) {
            thread.join();
        }
        EXPECT_EQ(counter.load(), last);
    }
}

// A wake-up for one address must reach its waiter even when waiters on other
// addresses share its bucket (64 buckets: addresses 512 bytes apart do).
TEST(WaitOnAddressFallback, WakeSingleReachesItsAddressInASharedBucket) {
    const Watchdog watchdog(std::chrono::seconds(30));
    alignas(8) static std::uint64_t words[4 * 64];
    std::uint64_t& mine = words[0];
    std::vector<std::thread> others;
    std::atomic<int> othersDone{0};
    for (int i = 1; i <= 3; ++i) {
        std::uint64_t& other = words[i * 64];
        others.emplace_back([&other, &othersDone] {
            std::uint64_t zero = 0;
            while (__atomic_load_n(&other, __ATOMIC_ACQUIRE) == 0) {
                waitOnAddress(&other, &zero, sizeof zero, INFINITE);
            }
            ++othersDone;
        });
    }
    std::thread waiter([&mine] {
        std::uint64_t zero = 0;
        while (__atomic_load_n(&mine, __ATOMIC_ACQUIRE) == 0) {
            waitOnAddress(&mine, &zero, sizeof zero, INFINITE);
        }
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // all asleep
    __atomic_store_n(&mine, 1, __ATOMIC_RELEASE);
    wakeByAddressSingle(&mine);
    waiter.join();
    EXPECT_EQ(othersDone.load(), 0) << "the others' values did not change";
    for (int i = 1; i <= 3; ++i) {
        __atomic_store_n(&words[i * 64], 1, __ATOMIC_RELEASE);
        wakeByAddressAll(&words[i * 64]);
    }
    for (std::thread& other : others) {
        other.join();
    }
    EXPECT_EQ(othersDone.load(), 3);
}

TEST(WaitOnAddressFallback, TimesOutWhenNothingChanges) {
    std::uint32_t value = 7;
    std::uint32_t expected = 7;
    const auto start = Clock::now();
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(waitOnAddress(&value, &expected, sizeof value, 100));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    // Windows' timers tick every 15.6 ms.
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(80));
    EXPECT_FALSE(waitOnAddress(&value, &expected, sizeof value, 0));
}

struct SizeCase {
    const char* name;
    std::size_t size;
};

// A value that differs already ends the wait at once, for every size the
// function takes; any other size is refused.
TEST(WaitOnAddressFallback, ComparesEachSize) {
    const SizeCase sizes[] = {{"1 byte", 1}, {"2 bytes", 2}, {"4 bytes", 4}, {"8 bytes", 8}};
    for (const SizeCase& c : sizes) {
        SCOPED_TRACE(c.name);
        alignas(8) std::uint8_t value[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        alignas(8) std::uint8_t compare[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        compare[c.size - 1] ^= 0xFF;  // differs in its last byte only
        EXPECT_TRUE(waitOnAddress(value, compare, c.size, INFINITE));
        compare[c.size - 1] ^= 0xFF;
        EXPECT_FALSE(waitOnAddress(value, compare, c.size, 1));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    }
    std::uint32_t value = 0;
    std::uint32_t compare = 0;
    SetLastError(ERROR_SUCCESS);
    EXPECT_FALSE(waitOnAddress(&value, &compare, 3, INFINITE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

// Which fallbacks this run forces: none, all (Windows 7) or user32's
// (Windows 8.1).
std::wstring forcedFallbacks() {
    wchar_t value[16] = {};
    const DWORD length = GetEnvironmentVariableW(L"VORNIK_WINDOWS7_FALLBACKS", value, 16);
    return length < 16 ? std::wstring(value, length) : std::wstring();
}

bool fallbacksForced() { return forcedFallbacks() == L"1"; }

UINT systemDpi() {
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return static_cast<UINT>(dpi);
}

// Called by their Windows names, as Qt calls them: with the fallbacks forced,
// each answers from what Windows 7 has, or says it cannot.
TEST(Windows7Fallbacks, EachAnswersAsOnWindows7) {
    if (!fallbacksForced()) {
        GTEST_SKIP() << "only with VORNIK_WINDOWS7_FALLBACKS=1";
    }
    // DPI: one awareness besides none, the system's DPI everywhere.
    EXPECT_FALSE(SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    EXPECT_EQ(SetProcessDpiAwareness(PROCESS_PER_MONITOR_DPI_AWARE), S_OK);
    EXPECT_TRUE(IsProcessDPIAware());
    PROCESS_DPI_AWARENESS awareness = PROCESS_DPI_UNAWARE;
    EXPECT_EQ(GetProcessDpiAwareness(nullptr, &awareness), S_OK);
    EXPECT_EQ(awareness, PROCESS_SYSTEM_DPI_AWARE);
    const UINT dpi = systemDpi();
    UINT dpiX = 0;
    UINT dpiY = 0;
    EXPECT_EQ(GetDpiForMonitor(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), MDT_EFFECTIVE_DPI, &dpiX, &dpiY), S_OK);
    EXPECT_EQ(dpiX, dpi);
    EXPECT_EQ(dpiY, dpi);
    EXPECT_EQ(GetDpiForMonitor(nullptr, MDT_EFFECTIVE_DPI, nullptr, &dpiY), E_INVALIDARG);
    // Any window: the fallbacks answer for the process. (Creating one would
    // start wine's desktop, which takes seconds without a window manager.)
    const HWND window = nullptr;
    EXPECT_EQ(GetDpiForWindow(window), dpi);
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(window)), DPI_AWARENESS_SYSTEM_AWARE);
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(DPI_AWARENESS_CONTEXT_UNAWARE), DPI_AWARENESS_UNAWARE);
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2), DPI_AWARENESS_INVALID);
    EXPECT_TRUE(EnableNonClientDpiScaling(window));
    EXPECT_EQ(GetSystemMetricsForDpi(SM_CXVSCROLL, dpi), GetSystemMetrics(SM_CXVSCROLL));
    RECT withDpi{0, 0, 400, 300};
    RECT plain = withDpi;
    EXPECT_TRUE(AdjustWindowRectExForDpi(&withDpi, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi));
    EXPECT_TRUE(AdjustWindowRectEx(&plain, WS_OVERLAPPEDWINDOW, FALSE, 0));
    EXPECT_EQ(std::memcmp(&withDpi, &plain, sizeof plain), 0);
    NONCLIENTMETRICSW metricsWithDpi{};
    metricsWithDpi.cbSize = sizeof metricsWithDpi;
    NONCLIENTMETRICSW metrics = metricsWithDpi;
    EXPECT_TRUE(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metricsWithDpi, 0, dpi));
    EXPECT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    EXPECT_EQ(metricsWithDpi.iCaptionHeight, metrics.iCaptionHeight);
    EXPECT_EQ(std::wcscmp(metricsWithDpi.lfMessageFont.lfFaceName, metrics.lfMessageFont.lfFaceName), 0);

    // Pointer input: Windows 7 sends no pointer messages to ask about.
    POINTER_INPUT_TYPE type = PT_POINTER;
    POINTER_INFO info{};
    POINTER_TOUCH_INFO touch{};
    POINTER_PEN_INFO pen{};
    UINT32 count = 1;
    UINT32 entries = 1;
    const auto notSupported = [](BOOL result) { return !result && GetLastError() == ERROR_NOT_SUPPORTED; };
    EXPECT_TRUE(notSupported(GetPointerType(1, &type)));
    EXPECT_TRUE(notSupported(GetPointerInfo(1, &info)));
    EXPECT_TRUE(notSupported(GetPointerFrameTouchInfo(1, &count, &touch)));
    EXPECT_TRUE(notSupported(GetPointerFrameTouchInfoHistory(1, &entries, &count, &touch)));
    EXPECT_TRUE(notSupported(GetPointerPenInfo(1, &pen)));
    EXPECT_TRUE(notSupported(GetPointerPenInfoHistory(1, &entries, &pen)));
    EXPECT_TRUE(notSupported(SkipPointerFrameMessages(1)));

    // WinRT and Direct3D 11's factory: not there, and nothing handed out.
    HSTRING_HEADER header{};
    HSTRING name = reinterpret_cast<HSTRING>(&header);
    EXPECT_EQ(WindowsCreateStringReference(L"Windows.UI.ViewManagement.UIViewSettings", 40, &header, &name), E_NOTIMPL);
    EXPECT_EQ(name, nullptr);
    void* factory = &header;
    EXPECT_EQ(RoGetActivationFactory(nullptr, __uuidof(IUnknown), &factory), E_NOTIMPL);
    EXPECT_EQ(factory, nullptr);
    factory = &header;
    EXPECT_EQ(CreateDXGIFactory2(0, __uuidof(IDXGIFactory2), &factory), E_NOTIMPL);
    EXPECT_EQ(factory, nullptr);

    // WaitOnAddress through its Windows name.
    std::uint32_t value = 1;
    std::uint32_t other = 2;
    EXPECT_TRUE(WaitOnAddress(&value, &other, sizeof value, INFINITE));
    EXPECT_FALSE(WaitOnAddress(&value, &value, sizeof value, 1));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_TIMEOUT));
    WakeByAddressSingle(&value);
    WakeByAddressAll(&value);

    const std::vector<std::string> resolved = resolvedFunctions();
    EXPECT_EQ(resolved.size(), 24u);
    for (const std::string& function : resolved) {
        EXPECT_TRUE(function.ends_with(": fallback")) << function;
    }
}

struct DpiCase {
    const char* name;
    UINT dpi;
};

const DpiCase kDpiCases[] = {{"96 dpi", 96}, {"120 dpi, 125 %", 120}, {"144 dpi, 150 %", 144}, {"192 dpi, 200 %", 192}};

// Asked for another DPI than the system's, the fallbacks answer for that
// DPI, as the functions do where Windows has them: Qt asks for 96 and scales
// by the screen's factor itself, so an answer at the system's DPI would be
// scaled twice.
TEST(DpiFallbacks, AnswerForTheDpiAskedAbout) {
    if (forcedFallbacks().empty()) {
        GTEST_SKIP() << "only with the fallbacks forced";
    }
    const int system = static_cast<int>(systemDpi());
    NONCLIENTMETRICSW plain{};
    plain.cbSize = sizeof plain;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof plain, &plain, 0));
    LOGFONTW plainIconFont{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof plainIconFont, &plainIconFont, 0));
    ICONMETRICSW plainIcons{};
    plainIcons.cbSize = sizeof plainIcons;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETICONMETRICS, sizeof plainIcons, &plainIcons, 0));
    RECT plainRect{0, 0, 400, 300};
    ASSERT_TRUE(AdjustWindowRectEx(&plainRect, WS_OVERLAPPEDWINDOW, FALSE, 0));
    for (const DpiCase& c : kDpiCases) {
        SCOPED_TRACE(c.name);
        const int dpi = static_cast<int>(c.dpi);
        const auto at = [&](int value) { return MulDiv(value, dpi, system); };
        NONCLIENTMETRICSW metrics{};
        metrics.cbSize = sizeof metrics;
        ASSERT_TRUE(SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, c.dpi));
        EXPECT_EQ(metrics.lfMessageFont.lfHeight, at(plain.lfMessageFont.lfHeight));
        EXPECT_EQ(metrics.lfCaptionFont.lfHeight, at(plain.lfCaptionFont.lfHeight));
        EXPECT_EQ(metrics.iCaptionHeight, at(plain.iCaptionHeight));
        EXPECT_EQ(metrics.iScrollWidth, at(plain.iScrollWidth));
        EXPECT_EQ(metrics.iPaddedBorderWidth, at(plain.iPaddedBorderWidth));
        EXPECT_EQ(std::wcscmp(metrics.lfMessageFont.lfFaceName, plain.lfMessageFont.lfFaceName), 0);
        LOGFONTW iconFont{};
        ASSERT_TRUE(SystemParametersInfoForDpi(SPI_GETICONTITLELOGFONT, sizeof iconFont, &iconFont, 0, c.dpi));
        EXPECT_EQ(iconFont.lfHeight, at(plainIconFont.lfHeight));
        ICONMETRICSW icons{};
        icons.cbSize = sizeof icons;
        ASSERT_TRUE(SystemParametersInfoForDpi(SPI_GETICONMETRICS, sizeof icons, &icons, 0, c.dpi));
        EXPECT_EQ(icons.iHorzSpacing, at(plainIcons.iHorzSpacing));
        EXPECT_EQ(icons.lfFont.lfHeight, at(plainIcons.lfFont.lfHeight));
        EXPECT_EQ(GetSystemMetricsForDpi(SM_CYCAPTION, c.dpi), at(GetSystemMetrics(SM_CYCAPTION)));
        EXPECT_EQ(GetSystemMetricsForDpi(SM_CXSMICON, c.dpi), at(GetSystemMetrics(SM_CXSMICON)));
        EXPECT_EQ(GetSystemMetricsForDpi(SM_CMONITORS, c.dpi), GetSystemMetrics(SM_CMONITORS)) << "a count";
        EXPECT_EQ(GetSystemMetricsForDpi(SM_CXSCREEN, c.dpi), GetSystemMetrics(SM_CXSCREEN)) << "the screen";
        RECT rect{0, 0, 400, 300};
        ASSERT_TRUE(AdjustWindowRectExForDpi(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0, c.dpi));
        EXPECT_EQ(rect.left, at(plainRect.left));
        EXPECT_EQ(rect.top, at(plainRect.top));
        EXPECT_EQ(rect.right, 400 + at(plainRect.right - 400));
        EXPECT_EQ(rect.bottom, 300 + at(plainRect.bottom - 300));
    }
}

// Windows 8.1 and Windows 10 before 1607 have shcore's functions but not
// user32's: the fallbacks of user32 report what shcore says, so a process
// aware of each monitor's DPI is reported as one, and a window gets its
// monitor's DPI.
TEST(DpiFallbacks, BuiltOnShcoreWhereItIsThere) {
    if (forcedFallbacks() != L"user32") {
        GTEST_SKIP() << "only with VORNIK_WINDOWS7_FALLBACKS=user32";
    }
    EXPECT_FALSE(SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2));
    // Wine makes a process aware of each monitor from its start, and refuses
    // to set it again (E_ACCESSDENIED); either way shcore reports it so.
    SetProcessDpiAwareness(PROCESS_PER_MONITOR_DPI_AWARE);
    PROCESS_DPI_AWARENESS awareness = PROCESS_DPI_UNAWARE;
    ASSERT_EQ(GetProcessDpiAwareness(nullptr, &awareness), S_OK);
    ASSERT_EQ(awareness, PROCESS_PER_MONITOR_DPI_AWARE);
    const HWND window = nullptr;  // the fallbacks ask for the nearest monitor
    EXPECT_EQ(GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(window)), DPI_AWARENESS_PER_MONITOR_AWARE);
    UINT dpiX = 0;
    UINT dpiY = 0;
    ASSERT_EQ(GetDpiForMonitor(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), MDT_EFFECTIVE_DPI, &dpiX, &dpiY),
              S_OK);
    EXPECT_EQ(GetDpiForWindow(window), dpiY);
    for (const std::string& function : resolvedFunctions()) {
        const bool user32 = function.find("(user32.dll)") != std::string::npos;
        EXPECT_TRUE(function.ends_with(user32 ? ": fallback" : ": system")) << function;
    }
}

// Where Windows has a function, the program must use it: a wrong DLL name
// would make Windows 10 take the fallback without a word. Every function
// whose DLL in the system folder exports it resolves to the system's.
TEST(SystemFunctions, EveryOneTheSystemHasIsUsed) {
    if (!forcedFallbacks().empty()) {
        GTEST_SKIP() << "only without forced fallbacks";
    }
    // Called harmlessly, each once, so that every slot is resolved.
    std::uint32_t value = 1;
    std::uint32_t other = 2;
    WaitOnAddress(&value, &other, sizeof value, 0);
    WakeByAddressSingle(&value);
    WakeByAddressAll(&value);
    UINT dpiX = 0;
    UINT dpiY = 0;
    GetDpiForMonitor(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), MDT_EFFECTIVE_DPI, &dpiX, &dpiY);
    PROCESS_DPI_AWARENESS awareness = PROCESS_DPI_UNAWARE;
    GetProcessDpiAwareness(nullptr, &awareness);
    SetProcessDpiAwareness(awareness);
    RECT rect{0, 0, 10, 10};
    AdjustWindowRectExForDpi(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0, 96);
    EnableNonClientDpiScaling(nullptr);
    GetAwarenessFromDpiAwarenessContext(GetWindowDpiAwarenessContext(nullptr));
    GetDpiForWindow(nullptr);
    GetSystemMetricsForDpi(SM_CYCAPTION, 96);
    SetProcessDpiAwarenessContext(nullptr);
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, 96);
    POINTER_INPUT_TYPE type = PT_POINTER;
    POINTER_INFO info{};
    POINTER_TOUCH_INFO touch{};
    POINTER_PEN_INFO pen{};
    UINT32 count = 1;
    UINT32 entries = 1;
    GetPointerType(1, &type);
    GetPointerInfo(1, &info);
    GetPointerFrameTouchInfo(1, &count, &touch);
    GetPointerFrameTouchInfoHistory(1, &entries, &count, &touch);
    GetPointerPenInfo(1, &pen);
    GetPointerPenInfoHistory(1, &entries, &pen);
    SkipPointerFrameMessages(1);
    HSTRING_HEADER header{};
    HSTRING name = nullptr;
    WindowsCreateStringReference(L"x", 1, &header, &name);
    void* factory = nullptr;
    CreateDXGIFactory2(0, __uuidof(IDXGIFactory2), &factory);
    if (factory != nullptr) {
        static_cast<IUnknown*>(factory)->Release();
    }
    factory = nullptr;
    RoGetActivationFactory(nullptr, __uuidof(IUnknown), &factory);

    // Where Windows keeps each, by this test's own account.
    const struct {
        const char* function;
        const wchar_t* library;
    } kWhere[] = {
        {"WaitOnAddress", L"kernelbase.dll"}, {"WakeByAddressSingle", L"kernelbase.dll"},
        {"WakeByAddressAll", L"kernelbase.dll"}, {"GetDpiForMonitor", L"shcore.dll"},
        {"GetProcessDpiAwareness", L"shcore.dll"}, {"SetProcessDpiAwareness", L"shcore.dll"},
        {"AdjustWindowRectExForDpi", L"user32.dll"}, {"EnableNonClientDpiScaling", L"user32.dll"},
        {"GetAwarenessFromDpiAwarenessContext", L"user32.dll"}, {"GetDpiForWindow", L"user32.dll"},
        {"GetSystemMetricsForDpi", L"user32.dll"}, {"GetWindowDpiAwarenessContext", L"user32.dll"},
        {"SetProcessDpiAwarenessContext", L"user32.dll"}, {"SystemParametersInfoForDpi", L"user32.dll"},
        {"GetPointerInfo", L"user32.dll"}, {"GetPointerType", L"user32.dll"},
        {"GetPointerFrameTouchInfo", L"user32.dll"}, {"GetPointerFrameTouchInfoHistory", L"user32.dll"},
        {"GetPointerPenInfo", L"user32.dll"}, {"GetPointerPenInfoHistory", L"user32.dll"},
        {"SkipPointerFrameMessages", L"user32.dll"}, {"RoGetActivationFactory", L"combase.dll"},
        {"WindowsCreateStringReference", L"combase.dll"}, {"CreateDXGIFactory2", L"dxgi.dll"},
    };
    const std::vector<std::string> resolved = resolvedFunctions();
    ASSERT_EQ(resolved.size(), std::size(kWhere));
    wchar_t folder[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    ASSERT_GT(length, 0u);
    int system = 0;
    for (const auto& where : kWhere) {
        SCOPED_TRACE(where.function);
        const HMODULE library = LoadLibraryW((std::wstring(folder, length) + L"\\" + where.library).c_str());
        const bool there = library != nullptr && GetProcAddress(library, where.function) != nullptr;
        const std::wstring_view dll(where.library);
        const std::string wanted = std::string(where.function) + " (" + std::string(dll.begin(), dll.end()) + ")" +
                                   (there ? ": system" : ": fallback");
        EXPECT_NE(std::find(resolved.begin(), resolved.end(), wanted), resolved.end());
        system += there ? 1 : 0;
    }
    EXPECT_GT(system, 0) << "wine has most of them";
}

}  // namespace
}  // namespace vornik::windows7
