// Stands in for the game (qord.<arch>.exe) in tests and in the demo. It
// reports what the launcher handed it, so a test can read it back from the
// log: its command line, its current folder, every QOR_ variable, the
// variables named in QOR_STANDIN_SHOW, and the VideoMode and Fullscreen
// lines of the qor.cfg in its current folder.
//
// Controlled through its environment (which the launcher fills from [env]):
//   QOR_STANDIN_SHOW=A;B      also print these variables (or "<unset>")
//   QOR_STANDIN_EXIT_CODE=n   exit with n (decimal; up to 4294967295)
//   QOR_STANDIN_TAIL=text     end the output with text and no line break
//   QOR_STANDIN_WINDOW_MS=n   show a small window for n milliseconds
//   QOR_STANDIN_QUIET=1       print only the first line and the standard error line
//   QOR_STANDIN_FLOOD_MIB=n   then print n MiB of numbered 64-byte lines ("flood 00000000 ...")
//   QOR_STANDIN_EXCEPTIONS=n  raise n exceptions and handle each, then print
//                             "handled n exceptions in N us"
//   QOR_STANDIN_DEBUG_OUTPUT=1  write debug output (OutputDebugString), then
//                             print "debug output written"
//   QOR_STANDIN_HANG_MS=n     show a window that answers, then stops
//                             answering for n milliseconds, then answers again
//   QOR_STANDIN_CRASH=1       at the end, read through a null pointer
//   QOR_STANDIN_CRASH=deep    the same on a thread that first fills 80 MiB of
//                             its stack, so that a dump of it is that large
//   QOR_STANDIN_GRANDCHILD_MS=n  start a copy of this program that holds the
//                             game's standard output and error for n
//                             milliseconds, as a crash reporter would, print
//                             "grandchild pid=N" and end without waiting for it
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <malloc.h>
#include <string>

namespace {

void out(const std::wstring& text) {
    // UTF-8, written in one piece so the launcher's reader gets whole lines.
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    DWORD done = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr);
}

std::wstring env(const wchar_t* name, bool* set) {
    wchar_t buffer[32768];
    // An empty value returns 0 too; only the error tells it from a missing
    // one, and Wine leaves an earlier error in place when the value is empty.
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetEnvironmentVariableW(name, buffer, 32768);
    *set = n > 0 && n < 32768;
    if (!*set && GetLastError() != ERROR_ENVVAR_NOT_FOUND) *set = true;  // set to the empty text
    return *set && n < 32768 ? std::wstring(buffer, n) : std::wstring();
}

void print_cfg_lines() {
    FILE* f = _wfopen(L"qor.cfg", L"rb");
    if (!f) {
        out(L"cfg: <missing>\n");
        return;
    }
    char line[4096];
    while (std::fgets(line, sizeof line, f)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
        if (_strnicmp(s.c_str(), "VideoMode", 9) == 0 || _strnicmp(s.c_str(), "Fullscreen", 10) == 0) {
            out(L"cfg: " + std::wstring(s.begin(), s.end()) + L"\n");
        }
    }
    std::fclose(f);
}

// Lines of exactly 64 bytes, numbered from 0, written 64 KiB at a time.
void flood(unsigned long mib) {
    std::string block;
    unsigned long number = 0;
    for (unsigned long m = 0; m < mib; ++m) {
        for (int part = 0; part < 16; ++part) {
            block.clear();
            for (int i = 0; i < 1024; ++i) {
                char line[65];
                std::snprintf(line, sizeof line, "flood %08lu %s\n", number++,
                              "................................................");
                block += line;
            }
            DWORD done = 0;
            WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), block.data(), static_cast<DWORD>(block.size()), &done, nullptr);
        }
    }
}

void show_window(DWORD ms) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = L"QorStandInGame";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, wc.lpszClassName, L"Qor (stand-in game)", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 80, 80, 320,
                             200, nullptr, nullptr, wc.hInstance, nullptr);
    const ULONGLONG end = GetTickCount64() + ms;
    MSG msg;
    while (GetTickCount64() < end) {
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        Sleep(10);
    }
    DestroyWindow(w);
}

constexpr DWORD handled_exception_code = 0xE0514F52;  // "QOR", the stand-in's own

LONG CALLBACK handle_own_exception(EXCEPTION_POINTERS* info) {
    return info->ExceptionRecord->ExceptionCode == handled_exception_code ? EXCEPTION_CONTINUE_EXECUTION
                                                                          : EXCEPTION_CONTINUE_SEARCH;
}

// Raised and handled as a game's own error handling would, each one going
// through a debugger first when there is one.
void raise_handled_exceptions(unsigned long count) {
    PVOID handler = AddVectoredExceptionHandler(1, handle_own_exception);
    LARGE_INTEGER frequency{}, start{}, end{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (unsigned long i = 0; i < count; ++i) RaiseException(handled_exception_code, 0, 0, nullptr);
    QueryPerformanceCounter(&end);
    RemoveVectoredExceptionHandler(handler);
    const long long us = (end.QuadPart - start.QuadPart) * 1000000 / frequency.QuadPart;
    out(L"handled " + std::to_wstring(count) + L" exceptions in " + std::to_wstring(us) + L" us\n");
}

void write_debug_output() {
    OutputDebugStringA("stand-in debug: one line\n");
    OutputDebugStringA("stand-in debug: two a\nstand-in debug: two b\n");
    OutputDebugStringA("stand-in debug: no line break");
    OutputDebugStringW(L"stand-in debug: wide \u00e9\n");
    out(L"debug output written\n");
}

// A window that answers for a moment and then does not, as a game stuck in
// a loop would, and then answers again.
void hang_window(DWORD ms) {
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"QorStandInHang";
    RegisterClassW(&wc);
    HWND w = CreateWindowExW(0, wc.lpszClassName, L"Qor (stand-in game, hanging)", WS_OVERLAPPEDWINDOW | WS_VISIBLE,
                             80, 80, 320, 200, nullptr, nullptr, wc.hInstance, nullptr);
    auto pump = [](DWORD for_ms) {
        const ULONGLONG end = GetTickCount64() + for_ms;
        MSG msg;
        while (GetTickCount64() < end) {
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            Sleep(10);
        }
    };
    pump(500);
    out(L"hanging\n");
    Sleep(ms);
    pump(1500);
    out(L"answering again\n");
    DestroyWindow(w);
}

int crash() {
    out(L"crashing\n");
    int* volatile nowhere = nullptr;
    return *nowhere;
}

DWORD WINAPI crash_deep(void*) {
    constexpr std::size_t size = std::size_t{80} << 20;
    volatile char* used = static_cast<volatile char*>(_alloca(size));
    for (std::size_t i = 0; i < size; i += 4096) used[i] = 1;
    return static_cast<DWORD>(crash() + used[0]);
}

// The copy started by QOR_STANDIN_GRANDCHILD_MS gets "--grandchild n" as
// its arguments.
void start_grandchild(const std::wstring& ms) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(self) + L"\" --grandchild " + ms;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info)) {
        out(L"grandchild not started\n");
        return;
    }
    out(L"grandchild pid=" + std::to_wstring(info.dwProcessId) + L"\n");
    CloseHandle(info.hThread);
    CloseHandle(info.hProcess);
}

// What the launcher handed over: command line, folder, variables, configuration.
void report() {
    out(L"cmdline: " + std::wstring(GetCommandLineW()) + L"\n");
    wchar_t cwd[MAX_PATH * 4];
    GetCurrentDirectoryW(MAX_PATH * 4, cwd);
    out(L"cwd: " + std::wstring(cwd) + L"\n");

    LPWCH block = GetEnvironmentStringsW();
    for (LPWCH p = block; *p; p += wcslen(p) + 1) {
        if (_wcsnicmp(p, L"QOR_", 4) == 0) out(L"env: " + std::wstring(p) + L"\n");
    }
    FreeEnvironmentStringsW(block);

    bool set = false;
    const std::wstring show = env(L"QOR_STANDIN_SHOW", &set);
    for (std::size_t start = 0; set && start <= show.size();) {
        std::size_t end = show.find(L';', start);
        if (end == std::wstring::npos) end = show.size();
        const std::wstring name = show.substr(start, end - start);
        if (!name.empty()) {
            bool has = false;
            const std::wstring value = env(name.c_str(), &has);
            out(L"show: " + name + L"=" + (has ? value : L"<unset>") + L"\n");
        }
        start = end + 1;
    }

    print_cfg_lines();
    out(std::wstring(L"debugger: ") + (IsDebuggerPresent() ? L"yes" : L"no") + L"\n");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 3 && std::wstring(argv[1]) == L"--grandchild") {
        Sleep(static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)));
        out(L"grandchild done\n");
        return 0;
    }
    out(L"Qor stand-in game starting\n");
    bool set = false;
    const bool quiet = !env(L"QOR_STANDIN_QUIET", &set).empty();
    if (!quiet) report();
    const char err[] = "stand-in game: a line on standard error\n";
    DWORD done = 0;
    WriteFile(GetStdHandle(STD_ERROR_HANDLE), err, sizeof err - 1, &done, nullptr);

    const std::wstring flood_mib = env(L"QOR_STANDIN_FLOOD_MIB", &set);
    if (set && !flood_mib.empty()) flood(std::wcstoul(flood_mib.c_str(), nullptr, 10));
    const std::wstring window_ms = env(L"QOR_STANDIN_WINDOW_MS", &set);
    if (set && !window_ms.empty()) show_window(static_cast<DWORD>(std::wcstoul(window_ms.c_str(), nullptr, 10)));

    const std::wstring exceptions = env(L"QOR_STANDIN_EXCEPTIONS", &set);
    if (set && !exceptions.empty()) raise_handled_exceptions(std::wcstoul(exceptions.c_str(), nullptr, 10));
    if (!env(L"QOR_STANDIN_DEBUG_OUTPUT", &set).empty()) write_debug_output();
    const std::wstring hang_ms = env(L"QOR_STANDIN_HANG_MS", &set);
    if (set && !hang_ms.empty()) hang_window(static_cast<DWORD>(std::wcstoul(hang_ms.c_str(), nullptr, 10)));

    const std::wstring grandchild_ms = env(L"QOR_STANDIN_GRANDCHILD_MS", &set);
    if (set && !grandchild_ms.empty()) start_grandchild(grandchild_ms);

    const std::wstring tail = env(L"QOR_STANDIN_TAIL", &set);
    if (set) out(tail);
    const std::wstring crash_how = env(L"QOR_STANDIN_CRASH", &set);
    if (crash_how == L"deep") {
        HANDLE thread = CreateThread(nullptr, std::size_t{96} << 20, crash_deep, nullptr,
                                     STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
        if (!thread) out(L"no thread for the deep crash\n");
        WaitForSingleObject(thread, INFINITE);
    } else if (!crash_how.empty()) {
        return crash();
    }
    const std::wstring code = env(L"QOR_STANDIN_EXIT_CODE", &set);
    const unsigned long exit_code = set ? std::wcstoul(code.c_str(), nullptr, 10) : 0;
    ExitProcess(static_cast<UINT>(exit_code));
}
