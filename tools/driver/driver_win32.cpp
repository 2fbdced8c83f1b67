// Drives a running launcher from outside, as a player would: finds its
// window, presses Launch, waits until the run has ended and the window is
// ready again (Save and Launch enabled), and can close it. Used by the demo and the tests where no
// one sits at the screen.
//
//   qor-driver launch [seconds]   press Launch and wait (default 120 s)
//   qor-driver save [seconds]     press Save once the window is ready
//   qor-driver view [seconds]     print the log view's text (UTF-8)
//   qor-driver close [seconds]    close the window and wait until it is gone
//   qor-driver box [seconds]      print the text of the first message box
//                                 that appears (UTF-8) and press its OK
//
// Prints the window's place on the screen ("window: x y width height") for
// a screenshot. Exit code 0 on success, 1 on a timeout or a missing window.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

constexpr int id_save = 1001;
constexpr int id_launch = 1002;
constexpr int id_status = 1004;
constexpr int id_log_view = 1005;

// Another process's control: GetWindowTextW would not ask it.
std::wstring text_of(HWND control) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(control, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(control, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG, 5000,
                        &copied);
    text.resize(copied);
    return text;
}

// Read from the buttons, not from the status line, whose word is the
// window's language's: while a job runs Save is disabled and Launch, as
// Cancel, may not be.
bool ready(HWND window) {
    return IsWindowEnabled(GetDlgItem(window, id_launch)) && IsWindowEnabled(GetDlgItem(window, id_save));
}

template <typename Condition>
bool wait_for(ULONGLONG deadline, Condition condition) {
    while (!condition()) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(50);
    }
    return true;
}

HWND find_launcher(ULONGLONG deadline) {
    HWND window = nullptr;
    wait_for(deadline, [&] { return (window = FindWindowW(L"QorLauncherWnd", nullptr)) != nullptr; });
    return window;
}

void print_place(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    std::printf("window: %ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// As UTF-8, so a script can search what it reads.
void print_utf8(const std::wstring& text) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n, nullptr, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
}

int fail(const char* why) {
    std::fprintf(stderr, "qor-driver: %s\n", why);
    return 1;
}

int launch(ULONGLONG deadline) {
    HWND window = find_launcher(deadline);
    if (!window) return fail("no launcher window appeared");
    if (!wait_for(deadline, [&] { return ready(window); })) return fail("the launcher never became ready");
    std::printf("status: Ready; pressing Launch\n");
    // Sent, not posted: when it returns, the launch has started or been refused.
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_COMMAND, MAKEWPARAM(id_launch, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(window, id_launch)), SMTO_ABORTIFHUNG, 10000, &ignored);
    const std::wstring started = text_of(GetDlgItem(window, id_status));
    std::printf("status: %ls\n", started.c_str());
    if (!wait_for(deadline, [&] { return !IsWindow(window) || ready(window); })) return fail("the launch did not end in time");
    if (!IsWindow(window)) return fail("the launcher window went away");
    std::printf("status: Ready; the launch has ended\n");
    print_place(window);
    return 0;
}

// Sent, not posted: the save has been written or refused when it returns.
int save(ULONGLONG deadline) {
    HWND window = find_launcher(deadline);
    if (!window) return fail("no launcher window appeared");
    if (!wait_for(deadline, [&] { return ready(window); })) return fail("the launcher never became ready");
    DWORD_PTR ignored = 0;
    if (!SendMessageTimeoutW(window, WM_COMMAND, MAKEWPARAM(id_save, BN_CLICKED),
                             reinterpret_cast<LPARAM>(GetDlgItem(window, id_save)), SMTO_ABORTIFHUNG, 10000, &ignored)) {
        return fail("the launcher did not answer the Save click");
    }
    std::printf("status: Save pressed\n");
    return 0;
}

// As UTF-8, so a script can search the view for what the game printed.
int view(ULONGLONG deadline) {
    HWND window = find_launcher(deadline);
    if (!window) return fail("no launcher window appeared");
    const std::wstring text = text_of(GetDlgItem(window, id_log_view));
    print_utf8(text);
    return 0;
}

int close(ULONGLONG deadline) {
    HWND window = find_launcher(deadline);
    if (!window) return fail("no launcher window to close");
    PostMessageW(window, WM_CLOSE, 0, 0);
    if (!wait_for(deadline, [&] { return !IsWindow(window); })) return fail("the launcher window stayed open");
    std::printf("closed\n");
    return 0;
}

// For a launcher no one else can reach: one started in another Wine
// prefix, whose windows only a program of that prefix sees.
int box(ULONGLONG deadline) {
    HWND window = nullptr;
    if (!wait_for(deadline, [&] { return (window = FindWindowW(L"#32770", nullptr)) != nullptr; })) {
        return fail("no message box appeared");
    }
    std::wstring text;
    // The box exists a moment before its text does.
    wait_for(deadline, [&] { return !(text = text_of(GetDlgItem(window, 0xFFFF))).empty(); });
    print_utf8(text);
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    const std::wstring command = argc > 1 ? argv[1] : L"";
    const unsigned long seconds = argc > 2 ? std::wcstoul(argv[2], nullptr, 10) : 120;
    const ULONGLONG deadline = GetTickCount64() + 1000ull * seconds;
    if (command == L"launch") return launch(deadline);
    if (command == L"save") return save(deadline);
    if (command == L"view") return view(deadline);
    if (command == L"close") return close(deadline);
    if (command == L"box") return box(deadline);
    std::fprintf(stderr, "usage: qor-driver launch|save|view|close|box [seconds]\n");
    return 2;
}
