// SPDX-FileCopyrightText: 2026 The Vornik developers
// SPDX-License-Identifier: GPL-3.0-or-later
// What the installer's tests under wine do as a user would, through the
// windows of other programs (scripts/checks/windows.sh):
//   windows_ui list                  every visible top-level window's title,
//                                    then the class and text of each of its
//                                    controls, indented, in UTF-8
//   windows_ui press ID [SECONDS]    waits (10 s unless told; 0: looks once) for a visible
//                                    button of that control ID (1 OK, Next,
//                                    Install or Finish; 2 Cancel; 3 Back;
//                                    4 Retry; 6 Yes; 7 No) in a window that
//                                    takes input (not one a message box
//                                    holds), and presses it as a click
//                                    would; exit code 1 when none came. IDs
//                                    rather than texts, which change with
//                                    the language
//   windows_ui hold FILE SECONDS     keeps FILE open without sharing it, as
//                                    another program may, so that it can be
//                                    neither renamed nor removed meanwhile
//   windows_ui close TITLE           closes every window of that title, as its
//                                    close button does
//   windows_ui run COMMAND_LINE      runs a command line exactly as given, as
//                                    Windows runs a registered uninstall
//                                    command, and ends with its exit code
//   windows_ui break-key 32|64 KEY   makes HKLM\KEY (in that registry view)
//                                    a link to a key that does not exist,
//                                    so that nothing can be written there,
//                                    as where a policy forbids it (wine
//                                    keeps no registry permissions)
//   windows_ui mend-key 32|64 KEY    removes such a link
// A click is the button's WM_COMMAND to the dialog that owns it, which needs
// neither the focus nor a place on the screen.
#include <windows.h>

#include <cwchar>
#include <string>
#include <vector>

namespace {

void print(const std::wstring &text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string bytes(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size, nullptr,
                        nullptr);
    bytes += '\n';
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// WM_GETTEXT, which also reads the text of another program's edit box.
std::wstring textOf(HWND window)
{
    wchar_t text[4096] = {};
    DWORD_PTR length = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 2000, &length);
    return std::wstring(text, length);
}

std::wstring classOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

// An enumeration's callback (stdcall on 32-bit Windows, which a lambda
// cannot be): collects the visible windows.
BOOL CALLBACK collectVisible(HWND window, LPARAM found)
{
    if (IsWindowVisible(window))
        reinterpret_cast<std::vector<HWND> *>(found)->push_back(window);
    return TRUE;
}

std::vector<HWND> topLevelWindows()
{
    std::vector<HWND> windows;
    EnumWindows(collectVisible, reinterpret_cast<LPARAM>(&windows));
    return windows;
}

std::vector<HWND> controlsOf(HWND window)
{
    std::vector<HWND> controls;
    EnumChildWindows(window, collectVisible, reinterpret_cast<LPARAM>(&controls));
    return controls;
}

int list()
{
    for (HWND window : topLevelWindows()) {
        print(textOf(window));
        for (HWND control : controlsOf(window))
            print(L"  " + classOf(control) + L": " + textOf(control));
    }
    return 0;
}

bool pressButton(int id)
{
    for (HWND window : topLevelWindows()) {
        if (!IsWindowEnabled(window))
            continue;
        for (HWND control : controlsOf(window)) {
            if (GetDlgCtrlID(control) != id || classOf(control) != L"Button" || !IsWindowEnabled(control))
                continue;
            PostMessageW(GetParent(control), WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                         reinterpret_cast<LPARAM>(control));
            return true;
        }
    }
    return false;
}

int press(int id, int seconds)
{
    for (int tenth = 0;; ++tenth) {
        if (pressButton(id))
            return 0;
        if (tenth >= seconds * 10)
            break;
        Sleep(100);
    }
    print(L"windows_ui: no button " + std::to_wstring(id) + L" came");
    return 1;
}

int close(const std::wstring &title)
{
    for (HWND window : topLevelWindows())
        if (textOf(window) == title)
            PostMessageW(window, WM_CLOSE, 0, 0);
    return 0;
}

int hold(const std::wstring &file, int seconds)
{
    HANDLE handle = CreateFileW(file.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        print(L"windows_ui: cannot open " + file);
        return 1;
    }
    Sleep(static_cast<DWORD>(seconds) * 1000);
    CloseHandle(handle);
    return 0;
}

int run(std::wstring commandLine)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        print(L"windows_ui: cannot run " + commandLine);
        return 255;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD code = 255;
    GetExitCodeProcess(process.hProcess, &code);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

// A volatile link: wine forgets it when its server ends.
int breakKey(REGSAM view, const std::wstring &key)
{
    HKEY link = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE,
                        KEY_ALL_ACCESS | view, nullptr, &link, nullptr) != ERROR_SUCCESS) {
        print(L"windows_ui: cannot make the link " + key);
        return 1;
    }
    const std::wstring target = L"\\Registry\\Machine\\Software\\Vornik-test-nowhere\\nothing";
    const LONG status = RegSetValueExW(link, L"SymbolicLinkValue", 0, REG_LINK,
                                       reinterpret_cast<const BYTE *>(target.data()),
                                       static_cast<DWORD>(target.size() * sizeof(wchar_t)));
    RegCloseKey(link);
    return status == ERROR_SUCCESS ? 0 : 1;
}

int mendKey(REGSAM view, const std::wstring &key)
{
    // REG_OPTION_OPEN_LINK, which the headers of older SDKs lack.
    constexpr DWORD openLink = 0x00000008;
    HKEY link = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), openLink, DELETE | view, &link) != ERROR_SUCCESS)
        return 0;
    using DeleteKey = LONG(WINAPI *)(HANDLE);
    const auto deleteKey = reinterpret_cast<DeleteKey>(
        reinterpret_cast<void *>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey")));
    const LONG status = deleteKey != nullptr ? deleteKey(link) : 1;
    RegCloseKey(link);
    return status == 0 ? 0 : 1;
}

REGSAM viewOf(const std::wstring &bits)
{
    return bits == L"64" ? KEY_WOW64_64KEY : KEY_WOW64_32KEY;
}

} // namespace

int main()
{
    int count = 0;
    wchar_t **arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    const std::wstring command = count > 1 ? arguments[1] : L"";
    if (command == L"list" && count == 2)
        return list();
    if (command == L"press" && (count == 3 || count == 4))
        return press(_wtoi(arguments[2]), count == 4 ? _wtoi(arguments[3]) : 10);
    if (command == L"close" && count == 3)
        return close(arguments[2]);
    if (command == L"hold" && count == 4)
        return hold(arguments[2], _wtoi(arguments[3]));
    if (command == L"run" && count == 3)
        return run(arguments[2]);
    if (command == L"break-key" && count == 4)
        return breakKey(viewOf(arguments[2]), arguments[3]);
    if (command == L"mend-key" && count == 4)
        return mendKey(viewOf(arguments[2]), arguments[3]);
    print(L"usage: windows_ui list | press ID [SECONDS] | close TITLE | hold FILE SECONDS | run COMMAND_LINE"
          L" | break-key 32|64 KEY | mend-key 32|64 KEY");
    return 2;
}
