// The main window's controls, layout, commands and keyboard navigation.
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <richedit.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "accessible_name_win32.h"
#include "font_checks_win32.h"
#include "launcher_window_fixture_win32.h"
#include "common/unique_handle.h"
#include "support/process_win32.h"
#include "support/system_error_win32.h"
#include "ui/main_window_win32.h"
#include "ui/main_window_state_win32.h"

namespace {

const std::string rows_ini =
    "; kept as it is\r\n"
    "[ui.env]\r\n"
    "QOR_SKIP=type=bool; label=Skip movies; help=Do not play the intro; true_value=true; false_value=false; order=1\r\n"
    "QOR_LEVEL=type=int; label=Level; min=1; max=8; default=2; order=2\r\n"
    "QOR_GAMMA=type=float; help=Brightness curve; order=3\r\n"
    "QOR_NAME=type=string; label=Name; maxlen=4; order=4\r\n"
    "QOR_TOKEN=type=string; label=Token; secret=on; order=5\r\n";

bool has_style(HWND control, LONG_PTR style) { return (GetWindowLongPtrW(control, GWL_STYLE) & style) == style; }
bool has_ex_style(HWND control, LONG_PTR style) { return (GetWindowLongPtrW(control, GWL_EXSTYLE) & style) == style; }

}  // namespace

TEST_F(LauncherWindow, ControlsHaveTheirClassesIdsTextsAndStyles) {
    ASSERT_NO_FATAL_FAILURE(open_window(rows_ini));
    const UINT dpi = GetDpiForWindow(window);
    const LOGFONTW message_font = system_message_font(dpi);
    EXPECT_EQ(class_name_of(window), L"QorLauncherWnd");
    EXPECT_EQ(text_of(window), L"Qor-Decomp Launcher");
    // The ids are what programs that drive the launcher from outside rely on.
    const int ids[] = {IDC_SAVE, IDC_LAUNCH, IDC_STATUS, IDC_LOG, IDC_SETTINGS_PANEL, IDC_RESOLUTION, IDC_VERIFY,
                       IDC_REPORT};
    const int published[] = {1001, 1002, 1004, 1005, 1006, 1007, 1008, 1009};
    EXPECT_TRUE(std::equal(std::begin(ids), std::end(ids), std::begin(published)));
    HWND panel = control(IDC_SETTINGS_PANEL);
    HWND combo = GetDlgItem(panel, IDC_RESOLUTION);
    struct {
        HWND handle;
        HWND parent;
        const wchar_t* window_class;
        const wchar_t* text;
        LONG_PTR style;
        LONG_PTR ex_style;
    } controls[] = {
        // The rich edit control keeps WS_VSCROLL to itself: it shows the bar when the text needs it.
        {control(IDC_LOG), window, L"RICHEDIT50W", L"", ES_READONLY | ES_AUTOVSCROLL | ES_MULTILINE, WS_EX_CLIENTEDGE},
        {control(IDC_STATUS), window, L"Static", L"Ready", 0, 0},
        {control(IDC_LAUNCH), window, L"Button", L"&Launch", BS_DEFPUSHBUTTON, 0},
        {control(IDC_SAVE), window, L"Button", L"&Save", BS_PUSHBUTTON, 0},
        {control(IDC_VERIFY), window, L"Button", L"&Verify game data", BS_PUSHBUTTON | WS_TABSTOP, 0},
        {control(IDC_REPORT), window, L"Button", L"Save &report", BS_PUSHBUTTON | WS_TABSTOP, 0},
        {panel, window, L"Static", L"", WS_VSCROLL, WS_EX_CLIENTEDGE},
        // The combo box draws its own edge and drops WS_EX_CLIENTEDGE at creation.
        {combo, panel, L"ComboBox", L"", WS_TABSTOP | CBS_DROPDOWNLIST, 0},
    };
    for (const auto& c : controls) {
        ASSERT_TRUE(c.handle) << "missing " << testing::PrintToString(std::wstring(c.window_class));
        SCOPED_TRACE(testing::PrintToString(class_name_of(c.handle)));
        EXPECT_EQ(_wcsicmp(class_name_of(c.handle).c_str(), c.window_class), 0);
        EXPECT_EQ(GetParent(c.handle), c.parent);
        if (c.handle != combo) {
            EXPECT_EQ(text_of(c.handle), c.text);
        }
        EXPECT_TRUE(has_style(c.handle, WS_CHILD | WS_VISIBLE | c.style));
        EXPECT_TRUE(has_ex_style(c.handle, c.ex_style));
        if (c.handle != control(IDC_LOG)) {
            EXPECT_TRUE(same_font(font_of(c.handle), message_font));
        }
    }
    // The log: a monospace face as high as the text of the controls.
    const rich_edit_font log_font = rich_edit_font_of(control(IDC_LOG));
    EXPECT_TRUE(log_font.face == L"Consolas" || log_font.face == L"Courier New") << testing::PrintToString(log_font.face);
    EXPECT_EQ(log_font.pixels, std::abs(message_font.lfHeight));
    EXPECT_TRUE(view_draws_monospace(control(IDC_LOG)));
    EXPECT_EQ(GetWindowLongPtrW(control(IDC_LAUNCH), GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
    const std::vector<HWND> statics = child_windows(panel, L"Static");
    ASSERT_FALSE(statics.empty());
    EXPECT_EQ(text_of(statics.front()), L"Resolution");
    EXPECT_EQ(GetDlgCtrlID(statics.front()), 0);
    EXPECT_EQ(SendMessageW(control(IDC_LOG), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFF);
}

TEST_F(LauncherWindow, EnvironmentRowsShowTheirVariables) {
    ASSERT_NO_FATAL_FAILURE(
        open_window(rows_ini + "[env]\r\nQOR_SKIP=TRUE\r\nQOR_NAME=abcdefgh\r\nQOR_TOKEN=hunter2\r\n"));
    ASSERT_EQ(launcher.env.specs.size(), 5u);
    HWND panel = control(IDC_SETTINGS_PANEL);
    // A check box carries its caption itself; its row has no separate label.
    struct {
        const wchar_t* name;
        const wchar_t* caption;
        const wchar_t* input_class;
        const wchar_t* input_text;
    } rows[] = {{L"QOR_SKIP", L"Skip movies", L"Button", L"Skip movies"}, {L"QOR_LEVEL", L"Level", L"Edit", L"2"},
                {L"QOR_GAMMA", L"QOR_GAMMA", L"Edit", L"0.0"}, {L"QOR_NAME", L"Name", L"Edit", L"abcdefgh"},
                {L"QOR_TOKEN", L"Token", L"Edit", L"hunter2"}};
    for (const auto& r : rows) {
        const settings_row s = row(r.name);
        SCOPED_TRACE(testing::PrintToString(std::wstring(r.name)));
        ASSERT_TRUE(s.input && s.reset);
        EXPECT_EQ(s.label == nullptr, std::wstring(r.input_class) == L"Button");
        for (HWND c : {row_caption(s), s.input, s.reset}) {
            EXPECT_EQ(GetParent(c), panel);
            EXPECT_TRUE(same_font(font_of(c), system_message_font(GetDpiForWindow(window))));
        }
        EXPECT_EQ(text_of(row_caption(s)), r.caption);
        EXPECT_EQ(_wcsicmp(class_name_of(s.input).c_str(), r.input_class), 0);
        EXPECT_EQ(text_of(s.input), r.input_text);
        EXPECT_EQ(text_of(s.reset), L"Reset");
    }
    // Rows are numbered from the top, the resolution row first: input 2000 +
    // row (the list keeps its own id), reset 3000 + row. No id is taken twice.
    EXPECT_EQ(GetDlgCtrlID(ui().resolution_reset), 3000);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(GetDlgCtrlID(row(rows[i].name).input), 2001 + static_cast<int>(i));
        EXPECT_EQ(GetDlgCtrlID(row(rows[i].name).reset), 3001 + static_cast<int>(i));
    }
    std::vector<int> ids;
    for (HWND c : child_windows(panel, nullptr)) {
        if (GetDlgCtrlID(c) != 0) ids.push_back(GetDlgCtrlID(c));
    }
    EXPECT_EQ(ids.size(), 1 + 1 + 2 * std::size(rows));  // the list and its reset, then each row's two
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());

    // TRUE matches the true_value "true" without regard to case.
    EXPECT_EQ(SendMessageW(row(L"QOR_SKIP").input, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(GetWindowLongPtrW(row(L"QOR_SKIP").input, GWL_STYLE) & BS_TYPEMASK, BS_AUTOCHECKBOX);
    EXPECT_TRUE(has_style(row(L"QOR_LEVEL").input, ES_AUTOHSCROLL));
    EXPECT_TRUE(has_ex_style(row(L"QOR_LEVEL").input, WS_EX_CLIENTEDGE));
    EXPECT_FALSE(has_style(row(L"QOR_LEVEL").input, ES_PASSWORD));
    EXPECT_TRUE(has_style(row(L"QOR_TOKEN").input, ES_PASSWORD));
    EXPECT_EQ(SendMessageW(row(L"QOR_NAME").input, EM_GETLIMITTEXT, 0, 0), 4);
}

// What a screen reader reads, through oleacc as it reads it.
TEST_F(LauncherWindow, CheckBoxesAreNamedByTheirCaptions) {
    ASSERT_NO_FATAL_FAILURE(
        open_window("[ui.env]\r\nSOUND=type=bool; label=Sound & music; order=1\r\nQOR_FAST=type=bool; order=2\r\n"));
    // The window may have started COM on this thread already (S_FALSE).
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    for (auto [name, expected] : {std::pair{L"SOUND", L"Sound & music"}, {L"QOR_FAST", L"QOR_FAST"}}) {
        EXPECT_EQ(accessible_name(row(name).input), expected);
    }
    CoUninitialize();
}

TEST_F(LauncherWindow, HelpIsTheTooltipOfCaptionAndInput) {
    ASSERT_NO_FATAL_FAILURE(open_window(rows_ini));
    HWND tooltip = nullptr;
    for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (w == ui().focus_help) continue;  // the help shown on focus has its own test
        if (GetWindow(w, GW_OWNER) == window && _wcsicmp(class_name_of(w).c_str(), TOOLTIPS_CLASSW) == 0) tooltip = w;
    }
    ASSERT_TRUE(tooltip);
    // Two rows with help: the check box is its own caption, the edit row has two tools.
    EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 3);
    for (auto [name, help] : {std::pair{L"QOR_SKIP", L"Do not play the intro"}, {L"QOR_GAMMA", L"Brightness curve"}}) {
        for (HWND tool_window : {row(name).label, row(name).input}) {
            if (!tool_window) continue;
            wchar_t text[128] = {};
            TTTOOLINFOW tool{};
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            tool.hwnd = control(IDC_SETTINGS_PANEL);
            tool.uId = reinterpret_cast<UINT_PTR>(tool_window);
            tool.lpszText = text;
            SendMessageW(tooltip, TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&tool));
            EXPECT_STREQ(text, help);
        }
    }
    // A caption takes the mouse only when it has a tooltip to show.
    EXPECT_TRUE(has_style(row(L"QOR_GAMMA").label, SS_NOTIFY));
    EXPECT_FALSE(has_style(row(L"QOR_LEVEL").label, SS_NOTIFY));
    // "&" in a caption shows as typed, not as a mnemonic.
    EXPECT_TRUE(has_style(row(L"QOR_LEVEL").label, SS_NOPREFIX));
}

TEST_F(LauncherWindow, LayoutPlacesEveryControlForTheClientSize) {
    ASSERT_NO_FATAL_FAILURE(open_window(two_rows_ini));
    set_client_size(window, 944, 681);
    pump();
    // The resolution list shows "1280 x 1024 (Wide)" (Xvfb's one mode) whole:
    // the captions give it room, 151 pixels instead of 180.
    expect_layout({.panel = {12, 12, 386, 613},
                   .log = {408, 12, 524, 613},
                   .launch = {822, 638, 110, 28},
                   .save = {566, 638, 110, 28},
                   .status = {12, 638, 426, 28},
                   .inset = 10,
                   .input_x = 169,
                   .reset_width = 44,
                   .reset_gap = 6,
                   .resolution_label = {10, 15, 151, 18},
                   .combo_top = 10,
                   .check_box = {10, 46, 172, 24},
                   .edit_label = {10, 83, 151, 18},
                   .edit_top = 78,
                   .edit_height = 28});

    expect_rect(control(IDC_VERIFY), window, 684, 638, 130, 28);
    expect_rect(control(IDC_REPORT), window, 448, 638, 110, 28);

    // Minimised, the client area is empty; restored, everything is back.
    ShowWindow(window, SW_MINIMIZE);
    pump();
    ShowWindow(window, SW_RESTORE);
    pump();
    expect_rect(control(IDC_LOG), window, 408, 12, 524, 613);

    MINMAXINFO info{};
    info.ptMaxTrackSize = {12345, 6789};
    SendMessageW(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 760);
    EXPECT_EQ(info.ptMinTrackSize.y, 520);
    EXPECT_EQ(info.ptMaxTrackSize.x, 12345);  // the rest is left alone
}

// Wine cannot move a window to a monitor of another DPI: the message Windows
// sends then is sent here. The window's own DPI stays 96, so the layout
// keeps the 96-DPI rules while the fonts follow the message.
TEST_F(LauncherWindow, DpiChangeTakesTheSuggestedRectangleAndGivesEveryControlTheNewFonts) {
    ASSERT_NO_FATAL_FAILURE(open_window(rows_ini));
    ASSERT_EQ(GetDpiForWindow(window), 96u);
    SetWindowTextW(row(L"QOR_LEVEL").input, L"5");  // a changed row's caption is bold, and stays so
    const auto expect_fonts_for = [&](UINT dpi) {
        const LOGFONTW message_font = system_message_font(dpi);
        std::vector<HWND> controls = child_windows(window, nullptr);
        const std::vector<HWND> rows = child_windows(control(IDC_SETTINGS_PANEL), nullptr);
        controls.insert(controls.end(), rows.begin(), rows.end());
        for (HWND c : controls) {
            if (c == control(IDC_LOG)) continue;
            EXPECT_TRUE(same_font(font_of(c), message_font)) << testing::PrintToString(class_name_of(c)) << " at " << dpi;
        }
        EXPECT_EQ(rich_edit_font_of(control(IDC_LOG)).pixels, std::abs(message_font.lfHeight)) << dpi;
    };

    RECT suggested{40, 30, 40 + 1200, 30 + 900};
    EXPECT_EQ(SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested)), 0);
    RECT now{};
    GetWindowRect(window, &now);
    EXPECT_TRUE(EqualRect(&now, &suggested)) << now.left << "," << now.top << " " << now.right << "," << now.bottom;
    expect_fonts_for(144);
    EXPECT_EQ(font_of(row(L"QOR_LEVEL").label).lfWeight, FW_BOLD);
    EXPECT_GT(std::abs(system_message_font(144).lfHeight), std::abs(system_message_font(96).lfHeight));
    // Laid out for the new size.
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(rect_in(control(IDC_LAUNCH), window).left, client.right - 12 - 110);

    RECT back{40, 30, 40 + 960, 30 + 720};
    SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&back));
    expect_fonts_for(96);
}

TEST_F(LauncherWindow, SaveWritesEveryRowThenTheResolutionAndChangesNothingElse) {
    ASSERT_NO_FATAL_FAILURE(open_window(rows_ini));
    drain_log();
    SendMessageW(row(L"QOR_SKIP").input, BM_SETCHECK, BST_CHECKED, 0);
    SetWindowTextW(row(L"QOR_LEVEL").input, L" 12 ");
    SetWindowTextW(row(L"QOR_GAMMA").input, L"abc");
    SetWindowTextW(row(L"QOR_NAME").input, L"Avatar");  // typed past the limit through the API
    SetWindowTextW(row(L"QOR_TOKEN").input, L"s3cret");
    press(IDC_SAVE);
    // No [env] and no [launcher] existed: both are added, [env] first.
    EXPECT_EQ(ini_file(), rows_ini +
                              "[env]\r\nQOR_SKIP=true\r\nQOR_LEVEL=8\r\nQOR_GAMMA=0.0\r\nQOR_NAME=Avat\r\n"
                              "QOR_TOKEN=s3cret\r\n[launcher]\r\nsystem_resolution=native\r\n");
    // The user sees what was stored.
    EXPECT_EQ(text_of(row(L"QOR_LEVEL").input), L"8");
    EXPECT_EQ(text_of(row(L"QOR_NAME").input), L"Avat");
    EXPECT_EQ(status(), L"Ready");
    EXPECT_TRUE(IsWindowEnabled(control(IDC_SAVE)));
    EXPECT_TRUE(IsWindowEnabled(control(IDC_LAUNCH)));
    drain_log();
    EXPECT_NE(view_text().find(L"Saved launch-qor-decomp.ini.\r"), std::wstring::npos);
}

TEST_F(LauncherWindow, SaveThatCannotWriteIsAWarning) {
    ASSERT_NO_FATAL_FAILURE(open_window(rows_ini));
    {
        // Held open without sharing, the file cannot be replaced.
        unique_hfile held(CreateFileW((folder / L"launch-qor-decomp.ini").c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        ASSERT_TRUE(system_made(held, "CreateFileW"));
        press(IDC_SAVE);
    }
    EXPECT_EQ(ini_file(), rows_ini);
    EXPECT_EQ(status(), L"Ready");
    EXPECT_NE(log.text().find("WARNING: Failed to save launch-qor-decomp.ini.\r\n"), std::string::npos);
}

TEST_F(LauncherWindow, OtherCommandsDoNothing) {
    ASSERT_NO_FATAL_FAILURE(open_window(rows_ini));
    drain_log();
    const std::string logged = log.text();
    for (int id : {0, IDOK, IDCANCEL, 1003, IDC_STATUS, IDC_LOG, IDC_RESOLUTION}) {
        EXPECT_EQ(SendMessageW(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0), 0) << id;
    }
    pump();
    EXPECT_EQ(log.text(), logged);
    EXPECT_EQ(ini_file(), rows_ini);
    EXPECT_EQ(status(), L"Ready");
}

TEST_F(LauncherWindow, ClosingWhenIdleDestroysTheWindowAndEndsTheLoop) {
    ASSERT_NO_FATAL_FAILURE(open_window(rows_ini));
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(window));
    MSG quit{};
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quit.wParam, 0u);
    EXPECT_EQ(ini_file(), rows_ini);  // settings are not saved at exit
    EXPECT_EQ(main_window_state_of(window), nullptr);
}

TEST_F(LauncherWindow, TabVisitsEveryControlInReadingOrder) {
    ASSERT_NO_FATAL_FAILURE(open_window(rows_ini, true));
    SetForegroundWindow(window);
    SetFocus(control(IDC_LAUNCH));
    ASSERT_EQ(GetFocus(), control(IDC_LAUNCH));
    HWND panel = control(IDC_SETTINGS_PANEL);
    const std::vector<HWND> expected = {control(IDC_LOG),
                                        GetDlgItem(panel, IDC_RESOLUTION),
                                        row(L"QOR_SKIP").input,
                                        row(L"QOR_LEVEL").input,
                                        row(L"QOR_GAMMA").input,
                                        row(L"QOR_NAME").input,
                                        row(L"QOR_TOKEN").input,
                                        control(IDC_REPORT),
                                        control(IDC_SAVE),
                                        control(IDC_VERIFY),
                                        control(IDC_LAUNCH)};
    for (HWND next : expected) {
        PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0);
        pump();
        EXPECT_EQ(GetFocus(), next) << "focus went to " << testing::PrintToString(class_name_of(GetFocus()));
    }
}

TEST_F(LauncherWindow, AWindowTheSystemRefusesIsReportedNotIgnored) {
    ASSERT_NO_FATAL_FAILURE(open_window(rows_ini));
    close_window();
    ASSERT_TRUE(UnregisterClassW(L"QorLauncherWnd", GetModuleHandleW(nullptr)));
    EXPECT_EQ(create_main_window(GetModuleHandleW(nullptr), &launcher), nullptr);
    // 1411: ERROR_CLASS_DOES_NOT_EXIST.
    EXPECT_NE(log.text().find("ERROR: failed to create the launcher window. (GetLastError=1411)"), std::string::npos)
        << log.text();
}
