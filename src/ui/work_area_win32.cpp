/*
 * Keeps windows inside the work area of their monitor. Win32 calls supply the rectangles, the
 * layout functions compute on placements, and SetWindowPos applies the result. Each work area is
 * asked for through g_query, so replacing that one pointer redirects sizing, centring and fitting
 * alike. Without a work area, a window stays where it is and a minimum size is returned unchanged.
 */
#include "ui/work_area_win32.h"

namespace {

bool monitor_work_area(HWND window, RECT* area) {
    MONITORINFO info{};
    // GetMonitorInfoW fails unless the size is set first.
    info.cbSize = sizeof info;
    HMONITOR monitor = MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST);
    if (!monitor || !GetMonitorInfoW(monitor, &info)) return false;
    *area = info.rcWork;
    return true;
}

work_area_query g_query = monitor_work_area;

placement placement_of(const RECT& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

}  // namespace

void set_work_area_query(work_area_query query) { g_query = query ? query : monitor_work_area; }

bool work_area_of(HWND window, RECT* area) { return g_query(window, area); }

window_size min_size_in_work_area(HWND window, window_size minimum) {
    RECT area{};
    if (!work_area_of(window, &area)) return minimum;
    const placement work = placement_of(area);
    return min_size_within(minimum, {work.width, work.height});
}

void centre_on_owner(HWND window, HWND owner) {
    // A minimised window still counts as visible, but its rectangle is not where the user last saw
    // it, so it is ruled out separately.
    const bool owner_shown = owner && IsWindowVisible(owner) && !IsIconic(owner);
    RECT area{};
    RECT own{};
    if (!work_area_of(owner_shown ? owner : window, &area) || !GetWindowRect(window, &own)) return;
    RECT around = area;
    if (owner_shown && !GetWindowRect(owner, &around)) around = area;
    const placement now = placement_of(own);
    const placement p = centred_within({now.width, now.height}, placement_of(around), placement_of(area));
    SetWindowPos(window, nullptr, p.x, p.y, p.width, p.height, SWP_NOZORDER | SWP_NOACTIVATE);
}

void fit_window_in_work_area(HWND window) {
    RECT area{};
    RECT outer{};
    if (!work_area_of(window, &area) || !GetWindowRect(window, &outer)) return;
    const placement now = placement_of(outer);
    const placement fitted = fit_within(now, placement_of(area));
    if (fitted == now) return;
    SetWindowPos(window, nullptr, fitted.x, fitted.y, fitted.width, fitted.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}
