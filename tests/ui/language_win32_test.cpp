// The window in a longer language: German, and the pseudo-language whose
// every text is 40 % wider. CTest runs this binary at 96 DPI and again at
// 144 DPI (QOR_WINE_DPI). No control's text may be cut, and every control
// keeps a name for screen readers.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "accessible_name_win32.h"
#include "launcher_window_fixture_win32.h"
#include "modal_watch_win32.h"
#include "support/process_win32.h"
#include "ui/dpi_win32.h"
#include "lang/pseudo_language.h"
#include "ui/source_dialog_win32.h"
#include "ui/status_text.h"
#include "lang/ui_language_win32.h"
#include "lang/ui_text.h"

namespace {

const std::string rows_ini =
    "[ui.env]\r\n"
    "QOR_FAST=type=bool; label=Fast start; order=1\r\n"
    "QOR_LEVEL=type=int; label=Level; min=1; max=8; default=2; order=2\r\n"
    "QOR_GAMMA=type=float; help=Brightness curve; order=3\r\n"
    "QOR_QUALITY=type=choice; label=Quality; choices=low|medium|highest; default=medium; order=4\r\n";

// The text's size as the control draws it, in its own font: wrapped at the
// control's width when wrap is set, else on one line.
SIZE drawn_size(HWND control, const std::wstring& text, bool wrap) {
    RECT client{};
    GetClientRect(control, &client);
    RECT r{0, 0, client.right, 0};
    HDC dc = GetDC(control);
    const HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    DrawTextW(dc, text.c_str(), -1, &r, DT_CALCRECT | (wrap ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, before);
    ReleaseDC(control, dc);
    return {r.right, r.bottom};
}

bool is_push_button(HWND control) {
    wchar_t name[32] = {};
    GetClassNameW(control, name, 32);
    const LONG_PTR type = GetWindowLongPtrW(control, GWL_STYLE) & BS_TYPEMASK;
    return lstrcmpiW(name, L"Button") == 0 && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// The text fits inside the control: a push button keeps 4 pixels (at 96
// DPI) of its face on each side, a check box its box and the gap after it.
void expect_text_fits(HWND control, const std::wstring& text, const char* what, bool wrap = false) {
    if (!control) return ADD_FAILURE() << what << " is missing";
    RECT client{};
    GetClientRect(control, &client);
    const int dpi = window_dpi(control);
    const int kept = is_push_button(control) ? MulDiv(8, dpi, 96) : 0;
    const SIZE size = drawn_size(control, text, wrap);
    EXPECT_LE(size.cx + kept, client.right) << what << ": \"" << testing::PrintToString(text) << "\"";
    EXPECT_LE(size.cy, client.bottom) << what << ": \"" << testing::PrintToString(text) << "\"";
}

class WindowLanguage : public LauncherWindow, public testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        const std::wstring setting(GetParam(), GetParam() + std::strlen(GetParam()));
        language_line = use_window_language(setting);
    }
    void TearDown() override {
        LauncherWindow::TearDown();
        use_ui_language("en");
    }
    std::wstring language_line;
};

}  // namespace

TEST_P(WindowLanguage, NoTextIsCutAndEveryControlIsNamed) {
    ASSERT_EQ(ui_language(), GetParam()) << testing::PrintToString(language_line);
    ASSERT_NO_FATAL_FAILURE(open_window(rows_ini));
    pump();
    SCOPED_TRACE(testing::Message() << "at " << window_dpi(window) << " DPI");
    // The second run of this binary is at 144 DPI.
    if (const char* dpi = std::getenv("QOR_WINE_DPI")) {
        ASSERT_EQ(window_dpi(window), std::atoi(dpi));
    }
    EXPECT_NE(text_of(control(IDC_LAUNCH)), L"&Launch");  // the test is worth nothing in English

    for (int id : {IDC_LAUNCH, IDC_SAVE, IDC_VERIFY, IDC_REPORT, IDC_STATUS}) {
        expect_text_fits(control(id), window_text(control(id)), "a control of the bar");
    }
    // Launch turns into Cancel while a job runs, at the same width.
    expect_text_fits(control(IDC_LAUNCH), ui_text(text_id::main_cancel), "Cancel");
    // Every text the status line shows in a job, with numbers as long as a big install gives.
    for (text_id id : {text_id::main_working, text_id::main_stopping, text_id::main_closing}) {
        expect_text_fits(control(IDC_STATUS), ui_text(id), "the status line", true);
    }
    for (int phase = 0; phase <= static_cast<int>(launch_phase::repairing_game_data); ++phase) {
        const auto p = static_cast<launch_phase>(phase);
        const bool bytes = p == launch_phase::copying_game_data || p == launch_phase::verifying_game_data;
        const launch_progress progress{p, bytes ? 123400000000ull : 1234, bytes ? 123400000000ull : 5678};
        expect_text_fits(control(IDC_STATUS), progress_text_of(progress), "the status line", true);
    }
    const main_window_state& state = ui();
    expect_text_fits(state.resolution_label, window_text(state.resolution_label), "the resolution's caption");
    expect_text_fits(state.resolution_reset, window_text(state.resolution_reset), "the resolution's reset");
    // A list's closed face shows any entry whole: "1920 x 1080 (Panoramiczna)", and the choice row's words.
    for (HWND list : {state.resolution_combo, state.rows[3].input}) {
        COMBOBOXINFO combo{};
        combo.cbSize = sizeof combo;
        ASSERT_TRUE(GetComboBoxInfo(list, &combo));
        const LRESULT entries = SendMessageW(list, CB_GETCOUNT, 0, 0);
        ASSERT_GE(entries, 1);
        for (LRESULT i = 0; i < entries; ++i) {
            std::wstring entry(static_cast<std::size_t>(SendMessageW(list, CB_GETLBTEXTLEN, i, 0)), L'\0');
            SendMessageW(list, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(entry.data()));
            EXPECT_LE(drawn_size(list, entry, false).cx, combo.rcItem.right - combo.rcItem.left)
                << testing::PrintToString(entry);
        }
    }
    for (const settings_row& r : state.rows) {
        if (r.label) expect_text_fits(r.label, window_text(r.label), "a caption");
        expect_text_fits(r.reset, window_text(r.reset), "a reset");
    }

    // The names that come from the controls' own texts and captions; Wine's
    // oleacc reads no annotations, so the log view is named by its label here.
    std::vector<HWND> named = {control(IDC_LAUNCH), control(IDC_SAVE),       control(IDC_VERIFY),
                               control(IDC_REPORT), state.resolution_combo, state.resolution_reset};
    for (const settings_row& r : state.rows) {
        named.push_back(r.input);
        named.push_back(r.reset);
    }
    for (HWND c : named) {
        const std::wstring name = accessible_name(c);
        EXPECT_TRUE(!name.empty() && name.front() != L'<') << testing::PrintToString(window_text(c));
    }
    EXPECT_EQ(accessible_name(state.log_label), ui_text(text_id::main_log));
    EXPECT_EQ(accessible_name(state.rows[1].input), L"Level");
}

// The choice row in this language and DPI: its list shows the file's words,
// its reset puts the default back, and Save stores the word.
TEST_P(WindowLanguage, TheChoiceRowShowsResetsAndSavesItsWord) {
    ASSERT_NO_FATAL_FAILURE(open_window(rows_ini));
    pump();
    const settings_row quality = row(L"QOR_QUALITY");
    EXPECT_EQ(text_of(quality.input), L"medium");
    EXPECT_FALSE(IsWindowEnabled(quality.reset));
    SendMessageW(quality.input, CB_SETCURSEL, 2, 0);
    SendMessageW(ui().settings_panel, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(quality.input), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(quality.input));
    EXPECT_TRUE(IsWindowEnabled(quality.reset));
    press(IDC_SAVE);
    EXPECT_NE(ini_file().find("QOR_QUALITY=highest\r\n"), std::string::npos);
    SendMessageW(ui().settings_panel, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(quality.reset), BN_CLICKED),
                 reinterpret_cast<LPARAM>(quality.reset));
    EXPECT_EQ(text_of(quality.input), L"medium");
    EXPECT_FALSE(IsWindowEnabled(quality.reset));
    press(IDC_SAVE);
    EXPECT_NE(ini_file().find("QOR_QUALITY=medium\r\n"), std::string::npos);
}

TEST_P(WindowLanguage, TheSourceWindowHoldsItsLongerTexts) {
    ASSERT_NO_FATAL_FAILURE(open_window(rows_ini));  // no game data: Launch asks where it comes from
    std::vector<std::wstring> faults;
    std::vector<std::wstring> names;
    modal_watch watch;
    watch.start(source_choice_class, [&](HWND source) {
        for (HWND child : child_windows(source, nullptr)) {
            const std::wstring text = window_text(child);
            RECT client{};
            GetClientRect(child, &client);
            const bool push = is_push_button(child);
            const int kept = push ? MulDiv(8, window_dpi(child), 96) : 0;
            const SIZE size = drawn_size(child, text, !push);
            if (size.cx + kept > client.right || size.cy > client.bottom) faults.push_back(L"cut: " + text);
            // The line that says where the search looked names its lists in the window's language.
            if (text.find(L"Steam's libraries") != std::wstring::npos) faults.push_back(L"English: " + text);
            if (push) names.push_back(accessible_name(child));
        }
        // Every control inside the window's client area.
        RECT area{};
        GetClientRect(source, &area);
        for (HWND child : child_windows(source, nullptr)) {
            RECT r{};
            GetWindowRect(child, &r);
            MapWindowPoints(nullptr, source, reinterpret_cast<POINT*>(&r), 2);
            if (r.right > area.right || r.bottom > area.bottom) faults.push_back(L"outside: " + window_text(child));
        }
        SendMessageW(GetDlgItem(source, IDC_SOURCE_CANCEL), BM_CLICK, 0, 0);
    });
    press(IDC_LAUNCH);
    ASSERT_TRUE(watch.finish());
    for (const std::wstring& fault : faults) ADD_FAILURE() << testing::PrintToString(fault);
    ASSERT_EQ(names.size(), 3u);
    for (const std::wstring& name : names) EXPECT_TRUE(!name.empty() && name.front() != L'<');
}

INSTANTIATE_TEST_SUITE_P(Longer, WindowLanguage, testing::Values("de", pseudo_language_code),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "de" ? std::string("German")
                                                                    : std::string("Pseudo");
                         });
