#include "app/second_start_win32.h"

#include "common/unique_handle.h"
#include "logging/window_messages.h"
#include "app/startup_error_win32.h"

namespace {

// Long enough for a window busy drawing a large log; a hung one is not waited for.
constexpr UINT ask_timeout_ms = 10000;

// Follows the other launcher to its end; 0 when it cannot be followed.
int exit_code_of_window_process(HWND window) {
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    unique_handle process(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid));
    if (!process || WaitForSingleObject(process.get(), INFINITE) != WAIT_OBJECT_0) return 0;
    DWORD code = 0;
    if (!GetExitCodeProcess(process.get(), &code)) return 0;
    return static_cast<int>(code);
}

}  // namespace

int finish_second_start(folder_claim claim, HWND other, bool launch) {
    if (claim != folder_claim::other_window) {
        show_early_error(text_id::start_already_running);
        return 1;
    }
    bring_to_front(other);
    if (!launch) return 0;
    DWORD_PTR answer = 0;
    // Fails where the other launcher runs elevated (the system keeps a
    // normal program's messages from it) or hangs.
    if (!SendMessageTimeoutW(other, WM_LAUNCHER_LAUNCH_ASKED, 0, 0, SMTO_ABORTIFHUNG, ask_timeout_ms, &answer)) {
        show_early_error(text_id::start_launch_unanswered);
        return 1;
    }
    if (answer != 1) {
        show_early_error(text_id::start_launch_busy);
        return 1;
    }
    return exit_code_of_window_process(other);
}
