// The game data source question as the Launch command asks it: the real
// window under Wine, driven from a second thread while the test thread runs
// its modal loop; the pickers answered through their seam, and once for real.
#include "ui/source_dialog_win32.h"

#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "font_checks_win32.h"
#include "modal_watch_win32.h"
#include "source_window_seen_win32.h"
#include "common/file_io_win32.h"
#include "support/process_win32.h"
#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"
#include "ui/source_dialog_pickers_win32.h"
#include "ui/source_found_win32.h"
#include "ui/work_area_win32.h"

namespace {

// The seam's answers: a path, or nothing for a cancelled picker.
std::optional<std::wstring> g_setup_answer;
// SetUp clears both answers, so a test that sets neither gets cancelled pickers.
std::optional<std::wstring> g_folder_answer;
int g_picker_calls = 0;
// How many more times the folder picker gives its answer before it is cancelled (-1: always).
int g_folder_answers_left = -1;
// Written at every seam call, so after several calls they hold what the last one saw.
HWND g_picker_owner = nullptr;
bool g_owner_enabled_at_picker = false;

// Both seam pickers end here. The call is recorded before the answer is looked at, so a cancelled
// picker counts too. On a cancel the function returns false and leaves *path as it was.
bool answer(const std::optional<std::wstring>& given, HWND owner, std::wstring* path) {
    ++g_picker_calls;
    g_picker_owner = owner;
    g_owner_enabled_at_picker = IsWindowEnabled(owner) != 0;
    if (!given) return false;
    *path = *given;
    return true;
}
bool pick_setup(HWND owner, std::wstring* path) { return answer(g_setup_answer, owner, path); }
// With 1 left, the first call takes the count to 0 and gives g_folder_answer, and the second is
// cancelled. At -1 neither branch applies and the count stays where it is.
bool pick_folder(HWND owner, std::wstring* path) {
    if (g_folder_answers_left == 0) return answer(std::nullopt, owner, path);
    if (g_folder_answers_left > 0) --g_folder_answers_left;
    return answer(g_folder_answer, owner, path);
}
// Has static storage, because set_source_pickers is given its address and the table has to outlive
// each question.
constexpr source_pickers test_pickers{pick_setup, pick_folder};

// BM_CLICK is sent, not posted: the calling thread waits until the window's own thread has handled
// the click, which works because that thread is running its message loop.
void click(HWND dialog, int id) { SendMessageW(GetDlgItem(dialog, id), BM_CLICK, 0, 0); }

// GetFocus would answer only for the calling thread's input, and the caller here is the watching
// thread. Gives null if the query fails or nothing in that thread has the focus.
HWND focus_of(DWORD thread) {
    GUITHREADINFO info{};
    // GetGUIThreadInfo fails unless the size is filled in first.
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

class SourceDialog : public ::testing::Test {
protected:
    // Runs before each test, and once more for each row of the outcomes table, so it must put back
    // everything a question may change, not rely on a new fixture object.
    void SetUp() override {
        launcher = launcher_state{};
        launcher.paths.launcher_dir = folder.path();
        // Has to follow the line above: the other paths are worked out from launcher_dir.
        derive_paths(launcher.config, &launcher.paths);
        // A previous launch's choice is forgotten at every check.
        chosen.installer = L"C:\\old\\setup_qor.exe";
        chosen.installed_app = L"C:\\old\\app";
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QorSourceTestOwner";
        // Fails on later runs, when the class already exists. The result is not looked at, as the
        // creation of the window below shows whether the class is usable.
        RegisterClassW(&wc);
        // Not shown: without a window manager Wine waits 2 s for each shown window that goes.
        owner = CreateWindowExW(0, wc.lpszClassName, L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                wc.hInstance, nullptr);
        ASSERT_TRUE(system_made(owner, "CreateWindowExW"));
        set_source_pickers(&test_pickers);
        g_setup_answer.reset();
        g_folder_answer.reset();
        g_picker_calls = 0;
        g_folder_answers_left = -1;
        g_picker_owner = nullptr;
    }
    // A null table brings back the real pickers, so nothing set here reaches another test.
    // DestroyWindow works only on the thread that made the window, which is the test thread.
    void TearDown() override {
        set_source_pickers(nullptr);
        DestroyWindow(owner);
    }

    // ensure_game_data_source, with act run on the source window once it shows.
    bool ask(std::function<void(HWND)> act) {
        // The watch has to start first, since the next call does not return while the window is
        // open. For the same reason act must see to it that the window closes.
        watch.start(source_choice_class, std::move(act));
        const bool result = ensure_game_data_source(owner, launcher, &chosen);
        // False if no source window appeared, which is what the test with the data present
        // expects.
        window_seen = watch.finish();
        return result;
    }
    const std::wstring& installer() const { return chosen.installer; }
    const std::wstring& installed_app() const { return chosen.installed_app; }

    temp_dir folder;
    launcher_state launcher;
    game_data_source chosen;
    HWND owner = nullptr;
    modal_watch watch;
    bool window_seen = false;
};

}  // namespace

TEST_F(SourceDialog, PresentDataAsksNothing) {
    ASSERT_TRUE(system_made(make_dirs(folder / L"gamefiles\\app"), "make_dirs"));
    // An empty file is enough: this check goes by the file being there, not by its content.
    ASSERT_TRUE(write_bytes(folder / L"gamefiles\\app\\gamedata.bin", ""));
    // Should the window open after all, it is closed at once, and the test then fails on
    // window_seen instead of hanging in the modal loop.
    EXPECT_TRUE(ask([](HWND window) { PostMessageW(window, WM_CLOSE, 0, 0); }));
    EXPECT_FALSE(window_seen);
    EXPECT_EQ(installer(), L"");
    EXPECT_EQ(installed_app(), L"");
    EXPECT_EQ(g_picker_calls, 0);
}

TEST_F(SourceDialog, WindowHasItsTextButtonsAndKeyboard) {
    // A folder named gamedata.bin is no data.
    ASSERT_TRUE(system_made(make_dirs(folder / L"gamefiles\\app\\gamedata.bin"), "make_dirs"));
    // Taken here because the lambda below runs on the watching thread, where the same call would
    // give that thread's id.
    const DWORD ui_thread = GetCurrentThreadId();
    // The lambda only gathers values, and the checks come after ask returns. By then the window is
    // gone, so whatever is to be compared must have been copied out here.
    struct seen {
        std::wstring caption, explanation;
        LONG_PTR style = 0, ex_style = 0;
        RECT rect{};
        HWND owner = nullptr;
        bool owner_enabled = true;
        std::vector<std::wstring> classes, texts;
        std::vector<int> ids;
        std::vector<RECT> places;
        bool system_font = true;
        std::vector<int> focus;  // at start, after Tab, after Tab
        bool closed_by_escape = false;
    } s;
    const bool result = ask([&](HWND window) {
        s.caption = window_text(window);
        s.style = GetWindowLongPtrW(window, GWL_STYLE);
        s.ex_style = GetWindowLongPtrW(window, GWL_EXSTYLE);
        GetWindowRect(window, &s.rect);
        s.owner = GetWindow(window, GW_OWNER);
        s.owner_enabled = IsWindowEnabled(s.owner) != 0;
        // Asked for at the window's own DPI, so the comparison also holds on a display that is not
        // at 96.
        const LOGFONTW font = system_message_font(GetDpiForWindow(window));
        for (HWND child : child_windows(window, nullptr)) {
            s.classes.push_back(class_name_of(child));
            s.texts.push_back(window_text(child));
            s.ids.push_back(GetDlgCtrlID(child));
            RECT r;
            GetWindowRect(child, &r);
            // Turns the screen rectangle into client coordinates of the window, treating the RECT
            // as two points. The expected places then do not depend on where the window opened.
            MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
            s.places.push_back(r);
            if (!same_font(font_of(child), font)) s.system_font = false;
        }
        const auto focus_id = [&] { return GetDlgCtrlID(focus_of(ui_thread)); };
        s.focus.push_back(focus_id());
        for (int i = 0; i < 2; ++i) {
            const int before = focus_id();
            // Posted, so that the key passes through the modal loop, where dialog navigation is
            // handled. A sent message would go straight to the control's window procedure and the
            // focus would not move.
            PostMessageW(focus_of(ui_thread), WM_KEYDOWN, VK_TAB, 0);
            // The post returns before the key is handled. Without this wait the old focus could be
            // recorded and the second Tab sent to the control already left.
            wait_until([&] { return focus_id() != before; }, 10000);
            s.focus.push_back(focus_id());
        }
        // Escape is Cancel.
        PostMessageW(focus_of(ui_thread), WM_KEYDOWN, VK_ESCAPE, 0);
        s.closed_by_escape = wait_until([window] { return !IsWindow(window); }, 10000);
        // Reached only if Escape did nothing. It ends the modal loop, so the failure is reported
        // instead of the test hanging.
        if (!s.closed_by_escape) click(window, IDC_SOURCE_CANCEL);
    });

    EXPECT_FALSE(result);
    ASSERT_TRUE(window_seen);
    EXPECT_EQ(s.caption, L"Qor Launcher");
    // Compared with the whole mask, as a plain non-zero test would pass with just one of the
    // styles set.
    EXPECT_EQ(s.style & (WS_POPUP | WS_CAPTION | WS_SYSMENU), WS_POPUP | WS_CAPTION | WS_SYSMENU);
    EXPECT_TRUE(s.ex_style & WS_EX_DLGMODALFRAME);
    EXPECT_EQ(s.rect.right - s.rect.left, 470);
    // With nothing found, one line more below the buttons says where the search looked.
    EXPECT_EQ(s.rect.bottom - s.rect.top, 230 + 56);
    EXPECT_EQ(s.owner, owner);
    EXPECT_FALSE(s.owner_enabled);
    EXPECT_EQ(s.classes, (std::vector<std::wstring>{L"Static", L"Button", L"Button", L"Button", L"Static"}));
    // Fatal, because the next lines index texts[4].
    ASSERT_EQ(s.texts.size(), 5u);
    // A result of 0 from rfind with start 0 means the text begins with these words.
    EXPECT_EQ(s.texts[4].rfind(L"Nothing found in GOG's registry keys, ", 0), 0u);
    EXPECT_NE(s.texts[4].find(launcher.paths.gamefiles_path), std::wstring::npos);
    // The last line names this run's temporary folder, so it is checked in part above and taken
    // off before the exact comparison of the other four.
    s.texts.pop_back();
    EXPECT_EQ(s.texts, (std::vector<std::wstring>{
                           L"Game data was not found in gamefiles\\app.\n\nChoose how to provide it:\n- GOG setup: "
                           L"extracts files into this launcher folder and uses about 700 MB of disk space.\n- "
                           L"Installed files: copies files from an existing Qor installation including save files "
                           L"into this launcher folder and also uses about 700 MB of disk space.",
                           L"&Installed files", L"&GOG setup", L"C&ancel"}));
    EXPECT_EQ(s.ids, (std::vector<int>{0, IDC_SOURCE_INSTALLED, IDC_SOURCE_GOG, IDC_SOURCE_CANCEL, IDC_SOURCE_LOOKED}));
    // Left, top, right, bottom at 96 DPI. The buttons share one row, 30 high and 12 apart: 156 to
    // 168, then 308 to 320.
    const RECT places[] = {{16, 16, 446, 126}, {16, 150, 156, 180}, {168, 150, 308, 180}, {320, 150, 400, 180}};
    // Only the first four are compared; the line below the buttons has no fixed place here. The
    // size check keeps the loop inside the vector if controls are missing.
    for (std::size_t i = 0; i < s.places.size() && i < 4; ++i) {
        EXPECT_TRUE(EqualRect(&s.places[i], &places[i])) << i << ": " << s.places[i].left << "," << s.places[i].top;
    }
    EXPECT_TRUE(s.system_font);
    EXPECT_EQ(s.focus, (std::vector<int>{IDC_SOURCE_INSTALLED, IDC_SOURCE_GOG, IDC_SOURCE_CANCEL}));
    EXPECT_TRUE(s.closed_by_escape);
    EXPECT_EQ(g_picker_calls, 0);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(find_own_window(source_choice_class), nullptr);
}

TEST_F(SourceDialog, OutcomesOfTheWindowAndThePickers) {
    temp_dir root_with_data, root_with_app, app_itself, root_with_both, empty_folder;
    ASSERT_TRUE(write_bytes(root_with_data / L"gamedata.bin", ""));
    ASSERT_TRUE(system_made(make_dirs(root_with_app / L"gamefiles\\app"), "make_dirs"));
    ASSERT_TRUE(write_bytes(root_with_app / L"gamefiles\\app\\gamedata.bin", ""));
    ASSERT_TRUE(write_bytes(app_itself / L"gamedata.bin", ""));
    ASSERT_TRUE(write_bytes(root_with_both / L"gamedata.bin", ""));
    ASSERT_TRUE(system_made(make_dirs(root_with_both / L"gamefiles\\app"), "make_dirs"));
    ASSERT_TRUE(write_bytes(root_with_both / L"gamefiles\\app\\gamedata.bin", ""));
    // Drops the last character, the closing backslash. The app folder row passes its path uncut,
    // so both forms of a picked folder are tried.
    const auto bare = [](const temp_dir& d) { return d.path().substr(0, d.path().size() - 1); };

    struct row {
        const char* name;
        std::function<void(HWND)> act;
        std::optional<std::wstring> setup_answer, folder_answer;
        bool result;
        std::wstring installer, installed_app;
        int picker_calls;
        bool error_box;
    };
    // The id is captured by value, since the returned function is called long after press has
    // returned.
    const auto press = [](int id) { return [id](HWND window) { click(window, id); }; };
    const auto close_box = [](HWND window) { PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0); };
    const std::wstring setup = L"D:\\Downloads\\setup_qor_1.0.exe";
    // The first two rows give the pickers valid answers although none should open: a picker opened
    // by mistake would then show in the result and the paths, not just in the call count.
    const row rows[] = {
        {"close box", close_box, setup, bare(root_with_data), false, L"", L"", 0, false},
        {"Cancel", press(IDC_SOURCE_CANCEL), setup, bare(root_with_data), false, L"", L"", 0, false},
        {"GOG setup picked", press(IDC_SOURCE_GOG), setup, {}, true, setup, L"", 1, false},
        {"GOG setup, picker cancelled", press(IDC_SOURCE_GOG), {}, {}, false, L"", L"", 1, false},
        {"game root with gamedata.bin", press(IDC_SOURCE_INSTALLED), {}, bare(root_with_data), true, L"",
         bare(root_with_data), 1, false},
        {"game root with gamefiles\\app", press(IDC_SOURCE_INSTALLED), {}, bare(root_with_app), true, L"",
         root_with_app / L"gamefiles\\app", 1, false},
        {"the app folder itself", press(IDC_SOURCE_INSTALLED), {}, app_itself.path(), true, L"", app_itself.path(), 1,
         false},
        {"both: the root wins", press(IDC_SOURCE_INSTALLED), {}, bare(root_with_both), true, L"",
         bare(root_with_both), 1, false},
        {"folder picker cancelled", press(IDC_SOURCE_INSTALLED), {}, {}, false, L"", L"", 1, false},
        // Named at once, and the picker opens again (cancelled the second time).
        {"no gamedata.bin in the folder", press(IDC_SOURCE_INSTALLED), {}, bare(empty_folder), false, L"", L"", 2,
         true},
    };
    for (const row& r : rows) {
        SetUp();
        // Set after SetUp, which clears the answers and puts the count back to -1.
        g_setup_answer = r.setup_answer;
        g_folder_answer = r.folder_answer;
        // One answer, then a cancel. In the last row the picker opens again after the error box;
        // if it kept giving the same empty folder, the question would never end.
        g_folder_answers_left = 1;
        // A second watch next to the fixture's, as the error box is a window of its own that comes
        // after the source window has closed. It is started before the question so that it can
        // answer the box while the test thread is held in it.
        modal_watch box_watch;
        std::wstring box_text, box_caption;
        // #32770 is the system's dialog class, which message boxes use.
        box_watch.start(L"#32770", [&](HWND box) {
            box_caption = window_text(box);
            box_text = message_box_text(box);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
        });
        const bool result = ask(r.act);
        const bool box_seen = box_watch.finish();
        EXPECT_TRUE(window_seen) << r.name;
        EXPECT_EQ(result, r.result) << r.name;
        EXPECT_EQ(installer(), r.installer) << r.name;
        EXPECT_EQ(installed_app(), r.installed_app) << r.name;
        EXPECT_EQ(g_picker_calls, r.picker_calls) << r.name;
        // Rows without a picker are left out: SetUp does not reset g_owner_enabled_at_picker, so
        // there it would still hold an earlier row's value.
        if (r.picker_calls) {
            // The pickers come after the window has gone and the owner is back.
            EXPECT_EQ(g_picker_owner, owner) << r.name;
            EXPECT_TRUE(g_owner_enabled_at_picker) << r.name;
        }
        EXPECT_EQ(box_seen, r.error_box) << r.name;
        if (r.error_box) {
            EXPECT_EQ(box_caption, L"Qor Launcher");
            EXPECT_EQ(box_text, bare(empty_folder) +
                                    L" has no gamedata.bin in itself, app\\, game\\ or gamefiles\\app\\.\n"
                                    L"Please choose the game's folder again.");
        }
        EXPECT_TRUE(IsWindowEnabled(owner)) << r.name;
        TearDown();
    }
    // The last row has destroyed its owner, and the framework calls TearDown once more after the
    // body. This gives that call a live window to destroy.
    SetUp();
}

// What Windows sends when the window moves to a monitor of another DPI
// (Wine cannot move it there): its controls keep their places relative to
// the DPI and take the fonts for it.
TEST_F(SourceDialog, WindowFollowsADpiChange) {
    // 144 DPI is 1.5 times 96, so the width 470 becomes 705 and 230 becomes 345. The window is
    // expected to take this rectangle exactly as given, not work out a size of its own.
    const RECT suggested{50, 40, 50 + 705, 40 + 345};
    source_window_seen seen;
    ask([&](HWND window) {
        // Sent, so the new layout is complete before the next line looks at it, and the rectangle
        // behind the pointer stays valid while it is handled.
        SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
        seen = look_at_source_window(window);
        click(window, IDC_SOURCE_CANCEL);
    });
    ASSERT_TRUE(window_seen);
    EXPECT_TRUE(EqualRect(&seen.outer, &suggested));
    ASSERT_NO_FATAL_FAILURE(expect_source_places_at_144(seen));
}

// A second monitor left of the primary, given through the work-area seam
// (the virtual display has one): the window opens centred on its owner
// there, not clamped onto the primary at 0,0.
RECT g_left_monitor{-1280, 0, 0, 984};
// Gives the same area whatever window is asked about, so owner and dialog are both taken to be on
// the left monitor.
bool left_monitor(HWND, RECT* area) {
    *area = g_left_monitor;
    return true;
}

TEST_F(SourceDialog, OpensCentredOnItsOwnerOnAMonitorLeftOfThePrimary) {
    // Must be in place before the window opens. It is taken back before the first ASSERT, which
    // would otherwise leave the test early with the replacement still set for later ones.
    set_work_area_query(left_monitor);
    SetWindowPos(owner, nullptr, -1000, 100, 800, 600, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(owner, SW_SHOWNOACTIVATE);
    RECT seen{};
    ask([&](HWND window) {
        GetWindowRect(window, &seen);
        click(window, IDC_SOURCE_CANCEL);
    });
    set_work_area_query(nullptr);
    ShowWindow(owner, SW_HIDE);
    ASSERT_TRUE(window_seen);
    // The owner's real rectangle is read back, so the expected centre does not rest on the size
    // asked for having been granted.
    RECT placed{};
    GetWindowRect(owner, &placed);
    const int width = seen.right - seen.left;
    const int height = seen.bottom - seen.top;
    // With the owner at -1000, 100 and 800 by 600, a window of 470 by 286 goes to -1000 + 330 / 2
    // = -835 and 100 + 314 / 2 = 257.
    EXPECT_EQ(seen.left, placed.left + (placed.right - placed.left - width) / 2);
    EXPECT_EQ(seen.top, placed.top + (placed.bottom - placed.top - height) / 2);
    // A window moved onto the primary would have its left edge at 0 or more, so a negative right
    // edge shows that all of it stayed on the other monitor.
    EXPECT_LT(seen.right, 0) << "on the left monitor";
}

TEST_F(SourceDialog, QuitMessageEndsTheQuestionAndStillReachesTheMainLoop) {
    const DWORD ui_thread = GetCurrentThreadId();
    // The act closes nothing: WM_QUIT alone has to end the modal loop. That loop takes the message
    // out of the queue, so it must post it again for the main loop to see it.
    EXPECT_FALSE(ask([ui_thread](HWND) { PostThreadMessageW(ui_thread, WM_QUIT, 7, 0); }));
    EXPECT_EQ(find_own_window(source_choice_class), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_EQ(g_picker_calls, 0);
    MSG msg;
    // PM_REMOVE matters beyond this check: a quit left in the queue would end the next test's
    // modal loop. The exit code 7 has to survive the second posting.
    ASSERT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 7u);
}

TEST_F(SourceDialog, RealFilePickerTakesASetupProgram) {
    // Undoes what SetUp set, so the question opens the system's own dialog.
    set_source_pickers(nullptr);
    const std::wstring setup = folder / L"setup_qor_1.0.exe";
    ASSERT_TRUE(write_bytes(setup, "MZ"));
    std::wstring title;
    const bool result = ask([&](HWND window) {
        // Returns before the picker opens, since that comes only once the source window has gone.
        // Were it opened inside the click, this thread would be stuck here and could not drive it.
        click(window, IDC_SOURCE_GOG);
        HWND picker = wait_own_window(L"#32770", 10000);
        if (!picker) return;
        title = window_text(picker);
        HWND name = GetDlgItem(picker, 1148);
        // Which of the two controls exists depends on the dialog; the second is tried only when
        // the first is missing.
        if (!name) name = GetDlgItem(picker, 1152);
        // A full path is given, so it does not matter which folder the picker opened in. The text
        // must be in place before IDOK is sent.
        SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(setup.c_str()));
        SendMessageW(picker, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(title, L"Select Qor GOG installer (setup_qor*.exe)");
    EXPECT_TRUE(result);
    EXPECT_EQ(installer(), setup);
    EXPECT_EQ(installed_app(), L"");
}

namespace {

// The LPARAM carries the caller's vector, which must live until EnumChildWindows returns. TRUE
// keeps the enumeration going to the last child.
BOOL CALLBACK collect_text(HWND child, LPARAM texts) {
    reinterpret_cast<std::vector<std::wstring>*>(texts)->push_back(window_text(child));
    return TRUE;
}

}  // namespace

// Under Wine the folder picker takes neither a typed path nor, for a folder
// this deep, a selection by message; what it returns is covered through the
// seam, and the real one is opened and cancelled.
TEST_F(SourceDialog, RealFolderPickerAsksWithItsTitleAndCanBeCancelled) {
    set_source_pickers(nullptr);
    std::vector<std::wstring> texts;
    bool picker_seen = false;
    const bool result = ask([&](HWND window) {
        click(window, IDC_SOURCE_INSTALLED);
        HWND picker = wait_own_window(L"#32770", 10000);
        if (!picker) return;
        // Kept apart from window_seen, which tells only of the source window and would be true
        // even if no picker followed.
        picker_seen = true;
        // Also reaches children of children. The wording is looked for among these texts, not in
        // the picker's caption.
        EnumChildWindows(picker, collect_text, reinterpret_cast<LPARAM>(&texts));
        SendMessageW(picker, WM_COMMAND, IDCANCEL, 0);
    });
    ASSERT_TRUE(picker_seen);
    EXPECT_NE(std::find(texts.begin(), texts.end(), L"Select the installed Qor folder or its gamefiles\\app folder"),
              texts.end());
    EXPECT_FALSE(result);
    EXPECT_EQ(installed_app(), L"");
    EXPECT_EQ(find_own_window(L"#32770"), nullptr);  // no error box for a cancelled picker
}
