// qor-post-junk <window as hex>: posts every private message of the
// launcher's window (but the second start's request, which any program may
// make by design) with junk values: pointers into nowhere, job numbers that
// may or may not be the running job's, all bits set. Exits 0 once all are
// posted, 1 when the window is not there.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cwchar>

#include "logging/window_messages.h"

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: qor-post-junk <window as hex>\n");
        return 2;
    }
    const auto window = reinterpret_cast<HWND>(static_cast<std::uintptr_t>(std::wcstoull(argv[1], nullptr, 16)));
    if (!IsWindow(window)) return 1;
    const UINT messages[] = {WM_LAUNCHER_DONE,        WM_LAUNCHER_LOG,          WM_LAUNCHER_GAME_STARTING,
                             WM_LAUNCHER_AFTER_START, WM_LAUNCHER_FILL_PANEL,   WM_LAUNCHER_STATUS,
                             WM_LAUNCHER_PROGRESS,    WM_LAUNCHER_VERIFIED,     WM_LAUNCHER_GAME_ENDED,
                             WM_LAUNCHER_LAUNCH_ON_START};
    // Small numbers cover the first jobs of a window; the rest are junk of every kind.
    const LPARAM junk_lparams[] = {0x41414141, 0, static_cast<LPARAM>(-1), 0x10, 0x7FFE0000};
    const WPARAM junk_wparams[] = {0xDEADBEEF, static_cast<WPARAM>(-1), 0x41414141};
    int posted = 0;
    for (UINT message : messages) {
        for (LPARAM lparam : junk_lparams) {
            for (WPARAM wparam = 0; wparam <= 16; ++wparam) posted += PostMessageW(window, message, wparam, lparam) ? 1 : 0;
            for (WPARAM wparam : junk_wparams) posted += PostMessageW(window, message, wparam, lparam) ? 1 : 0;
        }
    }
    std::printf("posted %d\n", posted);
    return 0;
}
