// The settings panel: the resolution list fed by a given display, the rows'
// read-back through their real controls, and scrolling.
#include <windows.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "font_checks_win32.h"
#include "launcher_window_fixture_win32.h"
#include "pipeline/display_mode_win32.h"
#include "ui/env_panel_win32.h"
#include "ui/resolution_picker_win32.h"

namespace {

// A display at 1920 x 1080 that offers the typical sizes, each at two
// refresh rates; it cannot be switched.
struct fake_display {
    // Clearing this makes only read_current fail; read_mode goes on listing whatever modes holds.
    bool readable = true;
    std::vector<DEVMODEW> modes;
};
// The callbacks in fake_api take no context argument, so the display they answer for has to live
// at namespace scope. It outlasts a single test, which is why SetUp replaces it each time.
fake_display g_display;

// Zero-fills the structure first, so members not set here, dmFields among them, stay 0.
DEVMODEW mode(DWORD width, DWORD height, DWORD hz) {
    DEVMODEW m{};
    m.dmSize = sizeof m;
    m.dmPelsWidth = width;
    m.dmPelsHeight = height;
    m.dmBitsPerPel = 32;
    m.dmDisplayFrequency = hz;
    return m;
}
BOOL read_current(DEVMODEW* m) {
    if (!g_display.readable) return FALSE;
    *m = mode(1920, 1080, 60);
    return TRUE;
}
// Follows the enumeration contract of EnumDisplaySettingsW: indexes count up from 0, and FALSE for
// the first index past the end tells the caller to stop.
BOOL read_mode(DWORD i, DEVMODEW* m) {
    if (i >= g_display.modes.size()) return FALSE;
    *m = g_display.modes[i];
    return TRUE;
}
LONG refuse_change(DEVMODEW*, DWORD) { return DISP_CHANGE_FAILED; }
// Initialised by position: the current mode, the mode at an index, then the change request.
// Swapping the two readers would not compile, since their signatures differ.
const display_api fake_api{read_current, read_mode, refuse_change};

// Puts the fake display in place before a test opens its window, then reads and drives the real
// controls by row index. The index i means the same setting in var, input, label and reset, so
// test rows carry order= values that match their place in the ini text.
class SettingsPanel : public LauncherWindow {
protected:
    void SetUp() override {
        // Undoes what an earlier test did to the shared display, such as clearing readable, and
        // empties the mode list before it is filled again.
        g_display = fake_display{};
        // Smallest first, the reverse of the order the list must show, so a list that merely
        // copied the enumeration would fail. Eight sizes at two rates give 16 modes, of which the
        // list may show each size once.
        for (auto [w, h] : {std::pair{640u, 480u}, {800u, 600u}, {1024u, 768u}, {1280u, 720u}, {1280u, 1024u},
                            {1600u, 900u}, {1920u, 1080u}, {2560u, 1440u}}) {
            g_display.modes.push_back(mode(w, h, 60));
            g_display.modes.push_back(mode(w, h, 75));
        }
        // Has to happen before open_window, because the resolution list is filled while the window
        // comes up.
        set_display_api(&fake_api);
    }
    HWND combo() const { return ui().resolution_combo; }
    // CB_GETLBTEXT takes no buffer size, so every entry must stay below 128 characters; the
    // longest here, "1280 x 1024 (Wide)", has 18.
    std::vector<std::wstring> items() const {
        std::vector<std::wstring> out;
        const LRESULT n = SendMessageW(combo(), CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            wchar_t text[128] = {};
            SendMessageW(combo(), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            out.push_back(text);
        }
        return out;
    }
    // Without a selection CB_GETCURSEL gives CB_ERR, which is negative; the text is then left
    // empty and compares unequal to any entry.
    std::wstring selected() const {
        wchar_t text[128] = {};
        const LRESULT i = SendMessageW(combo(), CB_GETCURSEL, 0, 0);
        if (i >= 0) SendMessageW(combo(), CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        return text;
    }
    // The search starts at -1 to cover the whole list. A text that is not listed gives CB_ERR, and
    // passing that on clears the selection instead of reporting an error. CB_SETCURSEL sends no
    // CBN_SELCHANGE, so the window is not told of the change.
    void select(const wchar_t* text) {
        SendMessageW(combo(), CB_SETCURSEL,
                     static_cast<WPARAM>(SendMessageW(combo(), CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                      reinterpret_cast<LPARAM>(text))),
                     0);
    }
    // The starting value is one no choice produces, so a read that wrote nothing would show up as
    // "unchanged".
    std::wstring read_back() {
        launcher_config config;
        config.system_resolution = L"unchanged";
        read_resolution_choice(combo(), &config);
        return config.system_resolution;
    }
    env_spec& var(std::size_t i) { return launcher.env.specs[i]; }
    HWND input(std::size_t i) const { return row(i).input; }
    HWND label(std::size_t i) const { return row(i).label; }
    HWND reset(std::size_t i) const { return row(i).reset; }
    // Keys as the player presses them: to the focused control, through the
    // window's dialog navigation.
    static void press_key(WPARAM key) {
        // Posted, not sent: a sent message goes straight to the control's window procedure and
        // bypasses the message loop, where Tab and Enter are handled. Both messages are queued
        // before pump runs, so the key-up goes to the control that got the key-down even if the
        // key moves the focus.
        PostMessageW(GetFocus(), WM_KEYDOWN, key, 0);
        PostMessageW(GetFocus(), WM_KEYUP, key, 0xC0000001);
        pump();
    }
    HWND panel() const { return ui().settings_panel; }
    // MapWindowPoints treats the rectangle as two points and turns screen into panel client
    // coordinates. The result moves with scrolling: an input at 46 when the position is 0 stands
    // at 46 minus the position later, which may be negative.
    RECT rect_in_panel(HWND control) const {
        RECT r{};
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, panel(), reinterpret_cast<POINT*>(&r), 2);
        return r;
    }
    // cbSize and fMask must be set before the call; they tell GetScrollInfo which structure it got
    // and which members to fill.
    SCROLLINFO scroll_info() const {
        SCROLLINFO info{};
        info.cbSize = sizeof info;
        info.fMask = SIF_ALL;
        GetScrollInfo(panel(), SB_VERT, &info);
        return info;
    }

    bool scroll_bar_enabled() const {
        SCROLLBARINFO info{};
        info.cbSize = sizeof info;
        GetScrollBarInfo(panel(), OBJID_VSCROLL, &info);
        // rgstate[0] is the state of the bar as a whole; the later elements describe its arrows,
        // page areas and thumb. A hidden bar counts as not enabled too.
        return !(info.rgstate[0] & (STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_INVISIBLE));
    }
};

// Numbering from 100 keeps the names equally long up to 900 rows, V100, V101 and so on, and order=
// makes row i the variable V(100 + i). The rows have neither value nor default.
std::string many_rows(int count) {
    std::string ini = "[ui.env]\r\n";
    for (int i = 0; i < count; ++i) {
        ini += "V" + std::to_string(100 + i) + "=type=int; order=" + std::to_string(i) + "\r\n";
    }
    return ini;
}

}  // namespace

TEST_F(SettingsPanel, ResolutionListOffersTheDisplaysSizesLargestFirst) {
    ASSERT_NO_FATAL_FAILURE(open_window("[launcher]\r\nsystem_resolution=1280x720\r\n"));
    // Each size appears once despite its two rates, and 2560 x 1440, larger than the current 1920
    // x 1080, is not offered. "Wide" covers what is not 4:3 here, 1280 x 1024 included.
    EXPECT_EQ(items(), (std::vector<std::wstring>{L"Native", L"1920 x 1080 (Wide)", L"1600 x 900 (Wide)",
                                                  L"1280 x 1024 (Wide)", L"1280 x 720 (Wide)", L"1024 x 768 (4:3)",
                                                  L"800 x 600 (4:3)", L"640 x 480 (4:3)"}));
    EXPECT_EQ(selected(), L"1280 x 720 (Wide)");
    EXPECT_EQ(SendMessageW(combo(), CB_GETITEMDATA, 0, 0), 0);
    // An entry carries its size packed as width in the high word and height in the low word. Index
    // 5 is 1024 x 768, so 1024 * 65536 + 768 = 67109632; "Native" carries 0.
    EXPECT_EQ(SendMessageW(combo(), CB_GETITEMDATA, 5, 0), (1024 << 16) | 768);
}

TEST_F(SettingsPanel, OnlyAListedSizeInTheSettingIsSelected) {
    ASSERT_NO_FATAL_FAILURE(open_window("[launcher]\r\n"));
    // The match is strict: an upper-case X, a zero or absent number, and a well-formed size the
    // display does not offer, 1366x768, all fall back to "Native".
    struct {
        const wchar_t* setting;
        const wchar_t* selection;
    } cases[] = {{L"1280X720", L"Native"}, {L"0x720", L"Native"},   {L"1280x", L"Native"},
                 {L"abc", L"Native"},      {L"native", L"Native"},  {L"", L"Native"},
                 {L"1366x768", L"Native"}, {L"1024x768", L"1024 x 768 (4:3)"}};
    for (const auto& c : cases) {
        launcher.config.system_resolution = c.setting;
        fill_resolution_combo(combo(), launcher.config);
        EXPECT_EQ(selected(), c.selection) << testing::PrintToString(std::wstring(c.setting));
        // Filling again must replace the entries; appending would give 16 on the first pass.
        EXPECT_EQ(items().size(), 8u);
    }
}

TEST_F(SettingsPanel, ReadBackTurnsTheChoiceIntoTheSetting) {
    ASSERT_NO_FATAL_FAILURE(open_window("[launcher]\r\n"));
    select(L"1024 x 768 (4:3)");
    EXPECT_EQ(read_back(), L"1024x768");
    select(L"Native");
    EXPECT_EQ(read_back(), L"native");
    // With no selection at all, the read must still yield a usable setting, not an empty one.
    SendMessageW(combo(), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
    EXPECT_EQ(read_back(), L"native");

    select(L"800 x 600 (4:3)");
    press(IDC_SAVE);
    // Since select sends no notification, 800x600 reaches the file only if saving reads the combo
    // box itself.
    EXPECT_NE(ini_file().find("[launcher]\r\nsystem_resolution=800x600\r\n"), std::string::npos);
}

TEST_F(SettingsPanel, UnreadableDisplayOffersOnlyNative) {
    // Set after SetUp has filled the modes and before the window opens: the 16 modes can still be
    // enumerated, yet without a current mode none of them may be offered.
    g_display.readable = false;
    ASSERT_NO_FATAL_FAILURE(open_window("[launcher]\r\nsystem_resolution=1280x720\r\n"));
    EXPECT_EQ(items(), std::vector<std::wstring>{L"Native"});
    EXPECT_EQ(selected(), L"Native");
    // The 1280x720 from the file is not kept here: the setting follows the selection, which fell
    // back to "Native".
    EXPECT_EQ(read_back(), L"native");
}

TEST_F(SettingsPanel, RowsReadBackThroughTheirControls) {
    ASSERT_NO_FATAL_FAILURE(
        open_window("[ui.env]\r\n"
                    "A_INT=type=int; min=1; max=8; order=1\r\n"
                    "B_FLOAT=type=float; default=1.5; order=2\r\n"
                    "C_TEXT=type=string; maxlen=4; order=3\r\n"
                    "D_BOOL=type=bool; true_value=true; false_value=false; order=4\r\n"
                    "E_SECRET=type=string; secret=yes; order=5\r\n"
                    "F_CHOICE=type=choice; choices=low|mid|high; default=mid; order=6\r\n"
                    "[env]\r\nC_TEXT=abcdefgh\r\nD_BOOL=TRUE\r\nF_CHOICE=HIGH\r\n"));
    // Row 0 is retyped several times in this order. With min=1 and max=8, 12 becomes 8 and -4
    // becomes 1, while 3.5 and empty text are no integers and give 0: the fallback for a row
    // without default is not raised to min. Row 1 keeps six significant digits and returns to its
    // default 1.5 on "abc". The untouched rows show the file's values being cut to maxlen or
    // brought to the spelling the schema uses.
    struct {
        std::size_t row;
        const wchar_t* typed;  // null: leave the control as it is
        const wchar_t* value;
    } cases[] = {{0, L"12", L"8"},           {0, L" 3 ", L"3"},     {0, L"-4", L"1"},        {0, L"3.5", L"0"},
                 {0, L"", L"0"},             {1, L"3.14159265", L"3.14159"}, {1, L"abc", L"1.5"}, {2, nullptr, L"abcd"},
                 {3, nullptr, L"true"},      {4, L"p4ss word", L"p4ss word"}, {5, nullptr, L"high"}};
    for (const auto& c : cases) {
        env_spec& entry = var(c.row);
        SCOPED_TRACE(testing::PrintToString(entry.name));
        if (c.typed) SetWindowTextW(input(c.row), c.typed);
        read_env_control(input(c.row), &entry);
        EXPECT_EQ(entry.value, c.value);
        // The read also writes the accepted value back into the control, so the player sees 8
        // after typing 12. A check box is left out because its window text is its caption.
        if (entry.type != env_bool) {
            EXPECT_EQ(text_of(input(c.row)), c.value);
        }
    }
    SendMessageW(input(3), BM_SETCHECK, BST_UNCHECKED, 0);
    read_env_control(input(3), &var(3));
    EXPECT_EQ(var(3).value, L"false");
    // The list offers the words as the file lists them, and stores the one chosen.
    HWND list = input(5);
    ASSERT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 3);
    // The two low style bits hold the combo box kind. A drop-down list has no edit field, so only
    // listed words can be chosen.
    EXPECT_EQ(GetWindowLongW(list, GWL_STYLE) & 3, CBS_DROPDOWNLIST);
    SendMessageW(list, CB_SETCURSEL, 0, 0);
    read_env_control(list, &var(5));
    EXPECT_EQ(var(5).value, L"low");

    // Without a control nothing is read.
    env_spec detached = var(0);
    detached.value = L"kept";
    read_env_control(nullptr, &detached);
    EXPECT_EQ(detached.value, L"kept");
    // Nothing to compare here: with a null entry the call must simply return.
    read_env_control(input(0), nullptr);
}

TEST_F(SettingsPanel, RowsThatFitLeaveTheScrollBarDisabledAndThePlacementAlone) {
    ASSERT_NO_FATAL_FAILURE(open_window(many_rows(3)));
    EXPECT_FALSE(scroll_bar_enabled());
    // 46 is the top inset of 10 plus one step of 36 for the resolution row above the first
    // variable.
    EXPECT_EQ(rect_in_panel(input(0)).top, 46);
    // The wheel has nothing to scroll.
    SendMessageW(panel(), WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
    EXPECT_EQ(rect_in_panel(input(0)).top, 46);
}

// The rows are made after the window is up, in its first message; the
// first layout already gave the panel its scroll range, so nothing moves
// when they come, and each lands where the layout puts it.
TEST_F(SettingsPanel, RowsComeAfterTheWindowIsUpWhereTheFirstLayoutPutThem) {
    ASSERT_NO_FATAL_FAILURE(open_window(many_rows(40), false, false));
    // Opened this way the window has not yet run its first message, so the panel has no children
    // until the pump below.
    EXPECT_EQ(GetWindow(panel(), GW_CHILD), nullptr);
    const SCROLLINFO before = scroll_info();
    // nMax is the last position, inclusive, so the content height is nMax + 1: 10 + 36 + 1440 =
    // 1486.
    EXPECT_EQ(before.nMax + 1, 10 + 36 + 40 * 36);
    RECT panel_before{};
    GetWindowRect(panel(), &panel_before);

    pump();
    ASSERT_EQ(ui().rows.size(), 40u);
    const SCROLLINFO after = scroll_info();
    EXPECT_EQ(after.nMax, before.nMax);
    EXPECT_EQ(after.nPage, before.nPage);
    EXPECT_EQ(after.nPos, 0);
    RECT panel_after{};
    GetWindowRect(panel(), &panel_after);
    EXPECT_TRUE(EqualRect(&panel_before, &panel_after));
    EXPECT_EQ(rect_in_panel(GetDlgItem(panel(), IDC_RESOLUTION)).top, 10);
    EXPECT_EQ(rect_in_panel(input(0)).top, 46);
    EXPECT_EQ(rect_in_panel(input(39)).top, 46 + 39 * 36);
    // The list is filled for the display, and it is the panel's first stop for Tab.
    EXPECT_EQ(items().front(), L"Native");
    // A null start asks for the first control that Tab can reach.
    EXPECT_EQ(GetNextDlgTabItem(panel(), nullptr, FALSE), combo());
    EXPECT_TRUE(same_font(font_of(combo()), system_message_font(96)));
    EXPECT_TRUE(same_font(font_of(label(0)), system_message_font(96)));
}

TEST_F(SettingsPanel, ManyRowsScrollByBarAndWheel) {
    ASSERT_NO_FATAL_FAILURE(open_window(many_rows(40)));
    // The local hides the member function of the same name, hence the explicit this.
    HWND panel = this->panel();
    RECT client{};
    GetClientRect(panel, &client);
    const SCROLLINFO info = scroll_info();
    EXPECT_TRUE(scroll_bar_enabled());
    EXPECT_EQ(info.nMax + 1, 10 + 36 + 40 * 36);  // every row, top inset and gaps included
    EXPECT_EQ(static_cast<LONG>(info.nPage), client.bottom);
    const LONG first_top = rect_in_panel(input(0)).top;
    const LONG label_x = rect_in_panel(label(0)).left;
    EXPECT_EQ(first_top, 46);

    // Every row moves up by what the bar moved, nothing moves sideways.
    SendMessageW(panel, WM_VSCROLL, SB_PAGEDOWN, 0);
    const int page = scroll_info().nPos;
    // A page is the client height, not a whole number of rows, so a row can be cut at the top edge
    // afterwards.
    EXPECT_EQ(page, client.bottom);
    EXPECT_EQ(rect_in_panel(input(0)).top, 46 - page);
    EXPECT_EQ(rect_in_panel(input(39)).top, 46 + 39 * 36 - page);
    EXPECT_EQ(rect_in_panel(label(0)).left, label_x);
    EXPECT_EQ(rect_in_panel(GetDlgItem(panel, IDC_RESOLUTION)).top, 10 - page);

    // One notch of the wheel, at the usual three lines, is one row.
    SendMessageW(panel, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
    // A positive delta turns the wheel away from the player and scrolls up. Three lines making 36
    // means 12 to a line.
    EXPECT_EQ(scroll_info().nPos, page - 36);
    // Half notches add up.
    SendMessageW(panel, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA / 2)), 0);
    // Half a notch is -60, cast to WORD so that its sign survives in the high word. On its own it
    // moves nothing; the panel must keep the remainder until the second half completes -120 and
    // scrolls down one row.
    EXPECT_EQ(scroll_info().nPos, page - 36);
    SendMessageW(panel, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA / 2)), 0);
    EXPECT_EQ(scroll_info().nPos, page);

    // The bottom shows the last row whole; the thumb goes where it is dragged.
    SendMessageW(panel, WM_VSCROLL, SB_BOTTOM, 0);
    EXPECT_LE(rect_in_panel(input(39)).bottom, client.bottom);
    // The largest position is the content height less one page; going further would show empty
    // space below the last row.
    EXPECT_EQ(scroll_info().nPos, info.nMax + 1 - client.bottom);
    SendMessageW(panel, WM_VSCROLL, SB_TOP, 0);
    EXPECT_EQ(rect_in_panel(input(0)).top, 46);

    // The wheel over the panel scrolls it wherever the keyboard focus is.
    RECT screen{};
    GetWindowRect(panel, &screen);
    // WM_MOUSEWHEEL carries screen coordinates, so the panel's screen rectangle is used as it is.
    // The message goes to the main window, which has to pick the panel by the pointer's place.
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(screen.left + 20, screen.top + 20));
    EXPECT_EQ(scroll_info().nPos, 36);
    // Twenty pixels right of the panel the same notch must leave it alone, so the position stays
    // at 36.
    SendMessageW(window, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), MAKELPARAM(screen.right + 20, screen.top + 20));
    EXPECT_EQ(scroll_info().nPos, 36);
}

TEST_F(SettingsPanel, TabScrollsTheFocusedRowIntoView) {
    ASSERT_NO_FATAL_FAILURE(open_window(many_rows(40), true));
    SetForegroundWindow(window);
    SetFocus(input(38));
    PostMessageW(input(38), WM_KEYDOWN, VK_TAB, 0);
    pump();
    // One Tab goes from input to input because the reset between them is disabled while its row is
    // at the default.
    ASSERT_EQ(GetFocus(), input(39));
    RECT client{};
    GetClientRect(panel(), &client);
    const RECT last = rect_in_panel(input(39));
    EXPECT_GE(last.top, 0);
    EXPECT_LE(last.bottom, client.bottom);

    // Upwards too: from the first row, which is out of view now, to the second.
    SetFocus(input(0));
    PostMessageW(input(0), WM_KEYDOWN, VK_TAB, 0);
    pump();
    ASSERT_EQ(GetFocus(), input(1));
    // The panel scrolls only as far as needed, so the row stops flush with the top edge. SetFocus
    // alone must not scroll: had it brought row 0 to the top, at position 46, row 1 would already
    // be visible at 82 - 46 = 36.
    EXPECT_EQ(rect_in_panel(input(1)).top, 0);
}

TEST_F(SettingsPanel, GrowingTheWindowUntilAllFitsScrollsBackToTheTop) {
    ASSERT_NO_FATAL_FAILURE(open_window(many_rows(20)));
    SendMessageW(panel(), WM_VSCROLL, SB_BOTTOM, 0);
    // Without a scrolled start the check for position 0 below would prove nothing.
    ASSERT_GT(scroll_info().nPos, 0);
    SetWindowPos(window, nullptr, 0, 0, 960, 1000, SWP_NOMOVE | SWP_NOZORDER);
    pump();
    EXPECT_EQ(scroll_info().nPos, 0);
    EXPECT_FALSE(scroll_bar_enabled());
    // The rows must move back along with the bar; a reset position with rows left in their
    // scrolled places would fail here.
    EXPECT_EQ(rect_in_panel(input(0)).top, 46);
}

namespace {

// A bold caption marks a row whose value differs from its default.
bool bold(HWND caption) { return font_of(caption).lfWeight >= FW_BOLD; }

}  // namespace

TEST_F(SettingsPanel, EachRowIsResetToItsDefaultFromTheKeyboardAndSaveWritesIt) {
    const std::string ini =
        "[launcher]\r\nsystem_resolution=1024x768\r\n"
        "[ui.env]\r\n"
        "SKIP=type=bool; label=Skip movies; default=1; order=1\r\n"
        "LEVEL=type=int; label=Level; default=2; max=8; order=2\r\n"
        "GAMMA=type=float; label=Gamma; order=3\r\n"
        "NAME=type=string; label=Name; default=Avatar; order=4\r\n"
        "QUALITY=type=choice; label=Quality; choices=low|mid|high; default=mid; order=5\r\n"
        "[env]\r\nLEVEL=5\r\n";
    ASSERT_NO_FATAL_FAILURE(open_window(ini, true));
    SetForegroundWindow(window);
    // As read from the file: the resolution and LEVEL differ, the rest do not.
    EXPECT_TRUE(bold(ui().resolution_label));
    EXPECT_TRUE(IsWindowEnabled(ui().resolution_reset));
    EXPECT_TRUE(bold(label(1)));
    for (std::size_t i : {0u, 2u, 3u, 4u}) {
        // A check box row has no separate label, so row_caption is used to find whichever control
        // carries the caption.
        EXPECT_FALSE(bold(row_caption(row(i)))) << i;
        EXPECT_FALSE(IsWindowEnabled(reset(i))) << i;
    }

    // Entry 0 is the resolution, so entry i stands for variable row i - 1. The check box serves as
    // its own caption, and its handle appears twice. The key-driven changes act on the focused
    // control, so the loop sets the focus before calling them. Each change leads away from the
    // default: Up moves 1024 x 768 to 1280 x 720, Down moves mid to high, and Space unticks a box
    // that starts ticked.
    struct {
        HWND caption, input, reset;
        std::function<void()> change;        // as the player changes the row
        std::function<bool()> shows_default;
    } rows[] = {
        {ui().resolution_label, combo(), ui().resolution_reset, [&] { press_key(VK_UP); },
         [&] { return selected() == L"Native"; }},
        {input(0), input(0), reset(0), [&] { press_key(VK_SPACE); },
         [&] { return SendMessageW(input(0), BM_GETCHECK, 0, 0) == BST_CHECKED; }},
        {label(1), input(1), reset(1), [&] { SetWindowTextW(input(1), L"7"); },
         [&] { return text_of(input(1)) == L"2"; }},
        {label(2), input(2), reset(2), [&] { SetWindowTextW(input(2), L"1.5"); },
         [&] { return text_of(input(2)) == L"0.0"; }},
        {label(3), input(3), reset(3), [&] { SetWindowTextW(input(3), L"Bob"); },
         [&] { return text_of(input(3)) == L"Avatar"; }},
        {label(4), input(4), reset(4), [&] { press_key(VK_DOWN); }, [&] { return text_of(input(4)) == L"mid"; }},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const auto& r = rows[i];
        SCOPED_TRACE(i);
        SetFocus(r.input);
        r.change();
        EXPECT_FALSE(r.shows_default());
        EXPECT_TRUE(bold(r.caption));
        // The reset follows its input in the Tab order; Space presses it, and so does Enter.
        press_key(VK_TAB);
        // Tab stops here only because the change has just enabled the reset; a disabled control
        // would be skipped.
        ASSERT_EQ(GetFocus(), r.reset);
        // Entry 2, LEVEL, is the one reset with Enter; the others use Space.
        press_key(i == 2 ? VK_RETURN : VK_SPACE);
        EXPECT_TRUE(r.shows_default());
        EXPECT_FALSE(bold(r.caption));
        // Disabled at the default, the reset hands the focus back to its input.
        EXPECT_FALSE(IsWindowEnabled(r.reset));
        // Windows leaves the focus on a control that gets disabled, and further keys would then do
        // nothing, so the panel has to move it.
        EXPECT_EQ(GetFocus(), r.input);
    }

    press(IDC_SAVE);
    // Written as any change is: in place, and new keys at the end of [env].
    const std::size_t schema = ini.find("[ui.env]");
    // The schema section must come through byte for byte. LEVEL is replaced where it stood, and
    // the four keys absent from [env] follow in row order even though they equal their defaults.
    // GAMMA is shown as 0.0 but stored as 0.
    EXPECT_EQ(ini_file(), "[launcher]\r\nsystem_resolution=native\r\n" + ini.substr(schema, ini.find("[env]") - schema) +
                              "[env]\r\nLEVEL=2\r\nSKIP=1\r\nGAMMA=0\r\nNAME=Avatar\r\nQUALITY=mid\r\n");
}

TEST_F(SettingsPanel, AFocusedRowShowsItsHelpBelowItsInput) {
    std::string ini = "[ui.env]\r\nSKIP=type=bool; help=Do not play the intro; order=0\r\n";
    // SKIP is row 0, so row i is the one with "Help i", and PLAIN ends up as row 31.
    for (int i = 1; i <= 30; ++i) {
        ini += "V" + std::to_string(100 + i) + "=type=int; help=Help " + std::to_string(i) + "; order=" +
               std::to_string(i) + "\r\n";
    }
    ini += "PLAIN=type=int; order=99\r\n";
    ASSERT_NO_FATAL_FAILURE(open_window(ini, true));
    SetForegroundWindow(window);
    HWND help = ui().focus_help;
    ASSERT_TRUE(help);
    // An ASSERT inside a lambda only leaves the lambda, so each call is wrapped in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well. Both rectangles are in screen coordinates,
    // which keeps the comparison valid when the panel is scrolled.
    const auto expect_help_below = [&](HWND control, const wchar_t* text) {
        ASSERT_TRUE(IsWindowVisible(help));
        EXPECT_EQ(text_of(help), text);
        RECT tip{}, below{};
        GetWindowRect(help, &tip);
        GetWindowRect(control, &below);
        // The tooltip's frame may stand out by a pixel from the point it is given.
        EXPECT_NEAR(tip.left, below.left, 1);
        EXPECT_NEAR(tip.top, below.bottom + 2, 1);
    };

    SetFocus(combo());
    // The resolution row has no help text, so focusing it shows nothing.
    EXPECT_FALSE(IsWindowVisible(help));
    press_key(VK_TAB);  // the resolution's reset is disabled: on to the check box
    ASSERT_EQ(GetFocus(), input(0));
    ASSERT_NO_FATAL_FAILURE(expect_help_below(input(0), L"Do not play the intro"));
    press_key(VK_TAB);
    ASSERT_NO_FATAL_FAILURE(expect_help_below(input(1), L"Help 1"));

    // The panel scrolls to the last row with help; the help goes with it.
    SetFocus(input(29));
    press_key(VK_TAB);
    ASSERT_EQ(GetFocus(), input(30));
    // Makes sure this step really scrolled; otherwise the check that the help follows its row
    // would be empty.
    ASSERT_GT(scroll_info().nPos, 0);
    ASSERT_NO_FATAL_FAILURE(expect_help_below(input(30), L"Help 30"));

    // A row without help, and leaving the rows, hide it.
    press_key(VK_TAB);
    ASSERT_EQ(GetFocus(), input(31));
    EXPECT_FALSE(IsWindowVisible(help));
    SetFocus(input(1));
    // The help appears on the focus change itself, with no pump in between, and gives the move to
    // the Save button something to hide.
    EXPECT_TRUE(IsWindowVisible(help));
    SetFocus(ui().save_button);
    EXPECT_FALSE(IsWindowVisible(help));
}
