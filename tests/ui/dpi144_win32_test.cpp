// The launcher at 144 DPI (150 %). CTest runs this binary with
// QOR_WINE_DPI=144, and cmake/wine-run.sh then uses a Wine prefix whose
// LogPixels is 144. Every length of the layout is 1.5 times its 96-DPI
// value; a control centred in a band loses the half pixel.
#include <windows.h>

#include <algorithm>

#include <cstdlib>

#include "font_checks_win32.h"
#include "launcher_window_fixture_win32.h"
#include "modal_watch_win32.h"
#include "source_window_seen_win32.h"
#include "support/process_win32.h"
#include "ui/source_dialog_win32.h"
#include "ui/work_area_win32.h"

namespace {

constexpr char not_at_144[] = "this binary must run in a prefix at 144 DPI (QOR_WINE_DPI=144)";

// The work area that the virtual display cannot give.
RECT g_work_area{};
bool given_work_area(HWND, RECT* area) {
    *area = g_work_area;
    return true;
}

bool contains(const RECT& outer, const RECT& inner) {
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

}  // namespace

TEST_F(LauncherWindow, At144DpiControlsStandAtOneAndAHalfTimesTheirPlaces) {
    ASSERT_NO_FATAL_FAILURE(open_window(two_rows_ini));
    ASSERT_EQ(GetDpiForWindow(window), 144u) << not_at_144;
    set_client_size(window, 1236, 900);  // 824 by 600 at 96 DPI
    pump();
    // The panel's client area is 474 wide here (Wine's frame and scroll bar
    // at 144 DPI): the caption column gives way to 151 to show the resolution
    // list's entries whole and keep the resets in the panel.
    expect_layout({.panel = {18, 18, 504, 798},
                   .log = {537, 18, 681, 798},
                   .launch = {1053, 835, 165, 42},
                   .save = {669, 835, 165, 42},
                   .status = {18, 835, 459, 42},
                   .inset = 15,
                   .input_x = 178,
                   .reset_width = 66,
                   .reset_gap = 9,
                   .resolution_label = {15, 22, 151, 27},
                   .combo_top = 15,
                   .check_box = {15, 69, 183, 36},
                   .edit_label = {15, 124, 151, 27},
                   .edit_top = 117,
                   .edit_height = 42});
}

TEST_F(LauncherWindow, At144DpiTheWindowIsAtLeast1140By780) {
    ASSERT_NO_FATAL_FAILURE(open_window(two_rows_ini));
    ASSERT_EQ(GetDpiForWindow(window), 144u) << not_at_144;
    // It opens at 960 by 720 scaled, 1440 by 1080, cut to the screen's work area.
    RECT opened{};
    GetWindowRect(window, &opened);
    RECT work{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0));
    EXPECT_EQ(opened.right - opened.left, std::min<LONG>(1440, work.right - work.left));
    EXPECT_EQ(opened.bottom - opened.top, std::min<LONG>(1080, work.bottom - work.top));
    MINMAXINFO info{};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 1140);
    EXPECT_EQ(info.ptMinTrackSize.y, 780);
    // The system holds the window to it.
    SetWindowPos(window, nullptr, 0, 0, 400, 300, SWP_NOMOVE | SWP_NOZORDER);
    RECT outer{};
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.right - outer.left, 1140);
    EXPECT_EQ(outer.bottom - outer.top, 780);
}

TEST_F(LauncherWindow, At144DpiTheTextIsTheSystemFontForThatDpi) {
    ASSERT_NO_FATAL_FAILURE(open_window(two_rows_ini));
    ASSERT_EQ(GetDpiForWindow(window), 144u) << not_at_144;
    const LOGFONTW at_144 = system_message_font(144);
    EXPECT_GT(std::abs(at_144.lfHeight), std::abs(system_message_font(96).lfHeight));
    for (HWND c : {control(IDC_SAVE), control(IDC_LAUNCH), control(IDC_STATUS), row(L"A").input, row(L"A").reset,
                   row(L"B").label, row(L"B").input}) {
        EXPECT_TRUE(same_font(font_of(c), at_144)) << testing::PrintToString(class_name_of(c)) << " has a font of "
                                                   << font_of(c).lfHeight;
    }
    EXPECT_EQ(rich_edit_font_of(control(IDC_LOG)).pixels, std::abs(at_144.lfHeight));
    EXPECT_TRUE(view_draws_monospace(control(IDC_LOG)));
}

TEST_F(LauncherWindow, At144DpiTheSourceWindowIsOneAndAHalfTimesItsSize) {
    ASSERT_NO_FATAL_FAILURE(open_window(two_rows_ini));  // no game data: Launch asks where it comes from
    ASSERT_EQ(GetDpiForWindow(window), 144u) << not_at_144;
    source_window_seen seen;
    modal_watch watch;
    watch.start(source_choice_class, [&](HWND source) {
        seen = look_at_source_window(source);
        SendMessageW(GetDlgItem(source, IDC_SOURCE_CANCEL), BM_CLICK, 0, 0);
    });
    press(IDC_LAUNCH);
    ASSERT_TRUE(watch.finish());
    EXPECT_EQ(seen.outer.right - seen.outer.left, 705);
    EXPECT_EQ(seen.outer.bottom - seen.outer.top, 429);  // with the line that says where the search looked
    ASSERT_NO_FATAL_FAILURE(expect_source_places_at_144(seen));
}

// A Steam Deck's 1280 by 800 screen at 150 %, with its 72-pixel taskbar
// below or above: the 1140 by 780 minimum does not fit. The window opens
// inside the work area, cannot be made taller than it, and its bottom row
// (status, Save, Verify, Launch) is whole on the screen.
TEST_F(LauncherWindow, At144DpiOnA1280By800ScreenTheWindowFitsTheWorkArea) {
    set_work_area_query(given_work_area);
    for (const RECT& work : {RECT{0, 0, 1280, 728}, RECT{0, 72, 1280, 800}}) {
        SCOPED_TRACE(testing::Message() << "work area from y " << work.top << " to " << work.bottom);
        g_work_area = work;
        ASSERT_NO_FATAL_FAILURE(open_window(two_rows_ini));
        ASSERT_EQ(GetDpiForWindow(window), 144u) << not_at_144;
        RECT outer{};
        GetWindowRect(window, &outer);
        EXPECT_TRUE(contains(work, outer)) << outer.left << "," << outer.top << " " << outer.right << ","
                                           << outer.bottom;
        MINMAXINFO info{};
        SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(info.ptMinTrackSize.x, 1140);
        EXPECT_EQ(info.ptMinTrackSize.y, 728);
        RECT client{};
        GetClientRect(window, &client);
        MapWindowPoints(window, nullptr, reinterpret_cast<POINT*>(&client), 2);
        for (int id : {IDC_STATUS, IDC_SAVE, IDC_VERIFY, IDC_LAUNCH}) {
            RECT r{};
            GetWindowRect(control(id), &r);
            EXPECT_TRUE(contains(client, r) && contains(work, r)) << "control " << id << " at " << r.top;
        }
        close_window();
    }
    set_work_area_query(nullptr);
}
