#include "support/process_win32.h"

#include <tlhelp32.h>

#include "support/system_error_win32.h"

child_process::~child_process() {
    // A wait of 0 ms only asks for the state: WAIT_TIMEOUT means still running. TerminateProcess
    // returns before the process has ended, hence the second wait of up to five seconds.
    if (process && WaitForSingleObject(process.get(), 0) == WAIT_TIMEOUT) {
        TerminateProcess(process.get(), 0xDEAD);
        WaitForSingleObject(process.get(), 5000);
    }
}

testing::AssertionResult start_process(const std::wstring& exe, const std::wstring& args, const std::wstring& cwd,
                                       child_process* out) {
    std::wstring command = L"\"" + exe + L"\"";
    if (!args.empty()) command += L" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        cwd.empty() ? nullptr : cwd.c_str(), &si, &pi)) {
        const DWORD error = GetLastError();
        return testing::AssertionFailure() << system_error_text(L"CreateProcessW", error) << "\n" << command;
    }
    CloseHandle(pi.hThread);
    out->process.reset(pi.hProcess);
    out->pid = pi.dwProcessId;
    return testing::AssertionSuccess();
}

bool wait_exit(const child_process& child, DWORD timeout_ms, DWORD* exit_code) {
    // On a time-out exit_code is not written, so the caller's starting value stays.
    if (WaitForSingleObject(child.process.get(), timeout_ms) != WAIT_OBJECT_0) return false;
    return GetExitCodeProcess(child.process.get(), exit_code) != 0;
}

namespace {

struct window_search {
    DWORD pid;
    const wchar_t* class_name;
    HWND found;
};

BOOL CALLBACK match_top_level(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<window_search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    // TRUE tells EnumWindows to go on and FALSE stops it, so the first match in its order wins.
    // Hidden windows are passed over, which makes wait_for_window wait until the window is shown.
    if (pid != search->pid || !IsWindowVisible(window)) return TRUE;
    if (search->class_name && class_name_of(window) != search->class_name) return TRUE;
    search->found = window;
    return FALSE;
}

}  // namespace

HWND wait_for_window(DWORD pid, const wchar_t* class_name, DWORD timeout_ms) {
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    // The search runs before the deadline is looked at, so even a timeout of 0 gets one look.
    do {
        window_search search{pid, class_name, nullptr};
        EnumWindows(match_top_level, reinterpret_cast<LPARAM>(&search));
        if (search.found) return search.found;
        Sleep(50);
    } while (GetTickCount64() < deadline);
    return nullptr;
}

std::vector<HWND> child_windows(HWND parent, const wchar_t* class_name) {
    std::vector<HWND> out;
    for (HWND child = GetWindow(parent, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (!class_name || class_name_of(child) == class_name) out.push_back(child);
    }
    return out;
}

std::wstring window_text(HWND window) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
    // WM_GETTEXT counts the terminator in the buffer size but not in its result: for "abc" the
    // length is 3, the buffer 4 and copied 3, to which the text is then cut.
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        5000, &copied);
    text.resize(copied);
    return text;
}

std::wstring class_name_of(HWND window) {
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return name;
}

std::vector<DWORD> child_process_ids(const std::wstring& image_name) {
    std::vector<DWORD> ids;
    unique_hfile snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return ids;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless dwSize is set beforehand.
    entry.dwSize = sizeof entry;
    const DWORD self = GetCurrentProcessId();
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        // Only direct children match; a program started by a child has that child as its parent
        // and is not listed.
        if (entry.th32ParentProcessID == self && lstrcmpiW(entry.szExeFile, image_name.c_str()) == 0) {
            ids.push_back(entry.th32ProcessID);
        }
    }
    return ids;
}
