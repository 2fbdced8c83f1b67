#include "ui/dpi_win32.h"

#include "common/system_library_win32.h"
#include "ui/layout.h"

namespace {

// Looked up on every call: these functions exist from Windows 10 1607 on,
// and the program also runs where they do not.
template <typename function>
function user32_function(const char* name) {
    return system_function<function>(L"user32.dll", name);
}

}  // namespace

std::int32_t system_dpi() {
    using get_dpi_for_system_fn = UINT(WINAPI*)();
    if (auto get_dpi = user32_function<get_dpi_for_system_fn>("GetDpiForSystem")) {
        if (const UINT dpi = get_dpi()) return static_cast<std::int32_t>(dpi);
    }
    HDC screen = GetDC(nullptr);
    const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 0;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

std::int32_t window_dpi(HWND window) {
    using get_dpi_for_window_fn = UINT(WINAPI*)(HWND);
    if (auto get_dpi = user32_function<get_dpi_for_window_fn>("GetDpiForWindow")) {
        // 0 means no window: the system's DPI is then the best guess.
        if (const UINT dpi = get_dpi(window)) return static_cast<std::int32_t>(dpi);
    }
    return system_dpi();
}

std::int32_t scale_for_dpi(HWND window, std::int32_t length) { return scale_length(length, window_dpi(window)); }
