// The main window without a mouse: real keystrokes (SendInput) into the
// shown window, and what a screen reader reads through oleacc.
#include <windows.h>

#include <oleacc.h>

#include <initializer_list>
#include <memory>
#include <vector>

#include "launcher_window_fixture_win32.h"
#include "logging/window_messages.h"
#include "modal_watch_win32.h"
#include "logging/launch_phase.h"
#include "logging/launch_report_win32.h"
#include "support/process_win32.h"
#include "ui/source_dialog_win32.h"

namespace {

// Spelled out: a statically linked MinGW program may read IID_IAccessible wrongly.
const GUID accessible_iid = {0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

struct accessible_texts {
    std::wstring name;
    std::wstring shortcut;
};

accessible_texts read_accessible(HWND control) {
    accessible_texts read;
    IAccessible* object = nullptr;
    if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), accessible_iid,
                                          reinterpret_cast<void**>(&object)))) {
        ADD_FAILURE() << "no accessible object for " << testing::PrintToString(class_name_of(control));
        return read;
    }
    VARIANT self{};
    self.vt = VT_I4;
    self.lVal = CHILDID_SELF;
    BSTR text = nullptr;
    if (object->get_accName(self, &text) == S_OK && text) read.name = text;
    SysFreeString(text);
    text = nullptr;
    if (object->get_accKeyboardShortcut(self, &text) == S_OK && text) read.shortcut = text;
    SysFreeString(text);
    object->Release();
    return read;
}

// Presses the keys in order and lets them go in reverse: {VK_MENU, 'S'} is Alt+S.
void type(std::initializer_list<WORD> keys) {
    std::vector<INPUT> inputs;
    for (WORD key : keys) {
        INPUT down{};
        down.type = INPUT_KEYBOARD;
        down.ki.wVk = key;
        inputs.push_back(down);
    }
    for (auto key = std::rbegin(keys); key != std::rend(keys); ++key) {
        INPUT up{};
        up.type = INPUT_KEYBOARD;
        up.ki.wVk = *key;
        up.ki.dwFlags = KEYEVENTF_KEYUP;
        inputs.push_back(up);
    }
    ASSERT_EQ(SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)), inputs.size());
}

bool is_default_button(HWND button) {
    return (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

// Rows as a player's settings file has them; no game data, so Launch asks
// where it comes from, and Escape answers.
const std::string keyboard_ini = "[ui.env]\r\nQOR_LEVEL=type=int; label=Level; order=1\r\n";

class Keyboard : public LauncherWindow {
protected:
    void SetUp() override { CoInitialize(nullptr); }
    void TearDown() override {
        LauncherWindow::TearDown();
        CoUninitialize();
    }
    void open_in_front() {
        ASSERT_NO_FATAL_FAILURE(open_window(keyboard_ini, true));
        SetForegroundWindow(window);
        pump();
        ASSERT_EQ(GetActiveWindow(), window);
    }
    HWND level() const { return row(std::size_t{0}).input; }
    std::size_t count_of(const std::string& line) const { return times_in(log.text(), line); }
    // Waits until the log file holds line count times.
    bool logged(const std::string& line, std::size_t count) {
        return pump_until([&] { return count_of(line) >= count; }, 10000);
    }
};

}  // namespace

// Enter in a settings field launches, and the question that Launch asks
// (the source window, answered with Escape) hands the focus back to the
// field. Alt+S saves, Alt+L launches. Enter on a focused push button presses
// that button, not Launch.
TEST_F(Keyboard, EnterAndAltLettersPressTheButtons) {
    ASSERT_NO_FATAL_FAILURE(open_in_front());
    SetFocus(level());
    pump();
    ASSERT_EQ(GetFocus(), level());

    modal_watch watch;
    watch.start(source_choice_class, [](HWND) { type({VK_ESCAPE}); });
    ASSERT_NO_FATAL_FAILURE(type({VK_RETURN}));
    ASSERT_TRUE(logged("Launch cancelled.\r\n", 1)) << log.text();
    EXPECT_TRUE(watch.finish()) << "Enter did not launch";
    EXPECT_EQ(find_own_window(source_choice_class), nullptr) << "Escape left the source window open";
    EXPECT_EQ(GetFocus(), level()) << "the question took the focus away";

    ASSERT_NO_FATAL_FAILURE(type({VK_MENU, 'S'}));
    EXPECT_TRUE(logged("Saved launch-qor-decomp.ini.\r\n", 1));

    watch.start(source_choice_class, [](HWND) { type({VK_ESCAPE}); });
    ASSERT_NO_FATAL_FAILURE(type({VK_MENU, 'L'}));
    ASSERT_TRUE(logged("Launch cancelled.\r\n", 2)) << log.text();
    EXPECT_TRUE(watch.finish()) << "Alt+L did not launch";

    // Tab onto Save (past Save report): the default frame moves with it, and Enter saves.
    SetFocus(level());
    ASSERT_NO_FATAL_FAILURE(type({VK_TAB}));
    ASSERT_TRUE(pump_until([this] { return GetFocus() == control(IDC_REPORT); }, 5000));
    ASSERT_NO_FATAL_FAILURE(type({VK_TAB}));
    ASSERT_TRUE(pump_until([this] { return GetFocus() == control(IDC_SAVE); }, 5000));
    EXPECT_TRUE(is_default_button(control(IDC_SAVE)));
    EXPECT_FALSE(is_default_button(control(IDC_LAUNCH)));
    ASSERT_NO_FATAL_FAILURE(type({VK_RETURN}));
    EXPECT_TRUE(logged("Saved launch-qor-decomp.ini.\r\n", 2));
    EXPECT_EQ(count_of("Launch button clicked.\r\n"), 2u);
    // Back in a field, Launch is the default again.
    SetFocus(level());
    pump();
    EXPECT_TRUE(is_default_button(control(IDC_LAUNCH)));
    EXPECT_FALSE(is_default_button(control(IDC_SAVE)));
}

// Buttons are named by their captions without the "&", with the Alt key as
// their shortcut. The log view's name comes from the label "Log" right
// before it in z-order (Wine's oleacc names a rich edit by its text, so the
// label is checked where screen readers look for it).
TEST_F(Keyboard, ScreenReadersGetNamesAndShortcuts) {
    ASSERT_NO_FATAL_FAILURE(open_window(keyboard_ini));
    struct {
        int id;
        const wchar_t* name;
        const wchar_t* shortcut;
    } buttons[] = {{IDC_SAVE, L"Save", L"Alt+S"}, {IDC_LAUNCH, L"Launch", L"Alt+L"},
                   {IDC_VERIFY, L"Verify game data", L"Alt+V"}};
    for (const auto& b : buttons) {
        const accessible_texts read = read_accessible(control(b.id));
        EXPECT_EQ(read.name, b.name);
        EXPECT_EQ(read.shortcut, b.shortcut);
    }
    HWND label = GetWindow(control(IDC_LOG), GW_HWNDPREV);
    ASSERT_TRUE(label);
    EXPECT_EQ(class_name_of(label), L"Static");
    EXPECT_EQ(GetDlgCtrlID(label), IDC_LOG_LABEL);
    EXPECT_EQ(read_accessible(label).name, L"Log");
    EXPECT_EQ(label, control(IDC_LOG_LABEL));
}

namespace {

std::vector<HWND> g_live_changes;
void CALLBACK record_live_change(HWINEVENTHOOK, DWORD, HWND window, LONG, LONG, DWORD, DWORD) {
    g_live_changes.push_back(window);
}

}  // namespace

// Each new text of the status line is announced; progress, which comes many
// times a second, at most every 3 s, though the line shows each one.
TEST_F(Keyboard, StatusChangesAreAnnouncedAndProgressSparingly) {
    ASSERT_NO_FATAL_FAILURE(open_window(keyboard_ini));
    g_live_changes.clear();
    HWINEVENTHOOK hook = SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                                         record_live_change, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    ASSERT_TRUE(hook);
    // A job of the window's as the controller sees it, whose reports the
    // test puts in its mailbox and names by its number, as a job does.
    ui().job.phase = job_phase::preparing;
    const launch_reporter reporter = reporter_for_next_job(&ui().running, window);
    const auto progress = [&](std::uint64_t done) {
        progress_pacer always;
        report_progress(reporter, &always, launch_progress{launch_phase::converting_dialog, done, 10});
        pump();
    };
    report_phase(reporter, launch_phase::patching_config);
    pump();
    const std::wstring phase_text = status();
    progress(1);
    progress(2);
    const std::wstring second = status();
    progress(3);
    EXPECT_NE(status(), second) << "the line must show every progress";
    EXPECT_NE(phase_text, second);
    // The same text again is no news.
    report_phase(reporter, launch_phase::patching_config);
    report_phase(reporter, launch_phase::patching_config);
    pump();
    ui().job.phase = job_phase::idle;
    release_job(&ui().running);
    UnhookWinEvent(hook);
    // The phase, the first progress, the phase again.
    EXPECT_EQ(g_live_changes, (std::vector<HWND>(3, control(IDC_STATUS))));
}
