// The launcher at 144 DPI (150 %). CTest runs this binary with
// QOR_WINE_DPI=144, and cmake/wine-run.sh then uses a Wine prefix whose
// LogPixels is 144. Every length of the layout is 1.5 times its 96-DPI
// value; a control centred in a band loses the half pixel.
#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "font_checks_win32.h"
#include "launcher_window_fixture_win32.h"
#include "modal_watch_win32.h"
#include "support/process_win32.h"
#include "ui/source_dialog_win32.h"

namespace {

const std::string rows_ini = "[ui.env]\r\nA=type=bool; order=1\r\nB=type=int; order=2\r\n";
constexpr char not_at_144[] = "this binary must run in a prefix at 144 DPI (QOR_WINE_DPI=144)";

}  // namespace

TEST_F(LauncherWindow, At144DpiControlsStandAtOneAndAHalfTimesTheirPlaces) {
    open_window(rows_ini);
    ASSERT_EQ(GetDpiForWindow(window), 144u) << not_at_144;
    set_client_size(window, 1236, 900);  // 824 by 600 at 96 DPI
    pump();
    expect_rect(control(1006), window, 18, 18, 504, 798);
    expect_rect(control(1005), window, 537, 18, 681, 798);
    expect_rect(control(1002), window, 1053, 835, 165, 42);
    expect_rect(control(1001), window, 876, 835, 165, 42);
    expect_rect(control(1004), window, 18, 835, 843, 42);

    HWND panel = control(1006);
    RECT client{};
    GetClientRect(panel, &client);
    const LONG input_width = client.right - 297 - 15;
    expect_rect(child_windows(panel, L"Static").front(), panel, 15, 22, 270, 27);
    const RECT combo = rect_in(GetDlgItem(panel, 1007), panel);
    EXPECT_EQ(combo.left, 297);
    EXPECT_EQ(combo.top, 15);
    EXPECT_EQ(combo.right - combo.left, input_width);
    expect_rect(row(L"A").label_control, panel, 15, 73, 270, 27);
    expect_rect(row(L"A").input_control, panel, 297, 69, std::min<LONG>(input_width, 300), 36);
    expect_rect(row(L"B").label_control, panel, 15, 124, 270, 27);
    expect_rect(row(L"B").input_control, panel, 297, 117, input_width, 42);
}

TEST_F(LauncherWindow, At144DpiTheWindowIsAtLeast1140By780) {
    open_window(rows_ini);
    ASSERT_EQ(GetDpiForWindow(window), 144u) << not_at_144;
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
    open_window(rows_ini);
    ASSERT_EQ(GetDpiForWindow(window), 144u) << not_at_144;
    const LOGFONTW at_144 = system_message_font(144);
    EXPECT_GT(std::abs(at_144.lfHeight), std::abs(system_message_font(96).lfHeight));
    for (HWND c : {control(1001), control(1002), control(1004), row(L"A").label_control, row(L"A").input_control,
                   row(L"B").label_control, row(L"B").input_control}) {
        EXPECT_TRUE(same_font(font_of(c), at_144)) << testing::PrintToString(class_name_of(c)) << " has a font of "
                                                   << font_of(c).lfHeight;
    }
    EXPECT_EQ(rich_edit_font_of(control(1005)).pixels, std::abs(at_144.lfHeight));
    EXPECT_TRUE(view_draws_monospace(control(1005)));
}

TEST_F(LauncherWindow, At144DpiTheSourceWindowIsOneAndAHalfTimesItsSize) {
    open_window(rows_ini);  // no game data: Launch asks where it comes from
    ASSERT_EQ(GetDpiForWindow(window), 144u) << not_at_144;
    RECT outer{};
    std::vector<RECT> places;
    bool system_font = true;
    modal_watch watch;
    watch.start(source_choice_class, [&](HWND source) {
        GetWindowRect(source, &outer);
        for (HWND child : child_windows(source, nullptr)) {
            RECT r;
            GetWindowRect(child, &r);
            MapWindowPoints(nullptr, source, reinterpret_cast<POINT*>(&r), 2);
            places.push_back(r);
            if (!same_font(font_of(child), system_message_font(144))) system_font = false;
        }
        SendMessageW(GetDlgItem(source, IDC_SOURCE_CANCEL), BM_CLICK, 0, 0);
    });
    press(1002);
    ASSERT_TRUE(watch.finish());
    EXPECT_EQ(outer.right - outer.left, 705);
    EXPECT_EQ(outer.bottom - outer.top, 345);
    const RECT at_144[] = {{24, 24, 669, 189}, {24, 225, 234, 270}, {252, 225, 462, 270}, {480, 225, 600, 270}};
    ASSERT_EQ(places.size(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(EqualRect(&places[i], &at_144[i])) << i << ": " << places[i].left << "," << places[i].top << " "
                                                       << places[i].right << "," << places[i].bottom;
    }
    EXPECT_TRUE(system_font);
}
