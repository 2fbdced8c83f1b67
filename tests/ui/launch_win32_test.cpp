// Launch from the real window: the worker runs end to end with the stand-in
// game, the window steps aside while the game runs when asked to, and a
// close request waits for the launch to end.
#include <windows.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <functional>
#include <ostream>
#include <string>

#include "launcher_window_fixture_win32.h"
#include "modal_watch_win32.h"
#include "common/file_io_win32.h"
#include "common/sha256_win32.h"
#include "gamedata/game_data_check_win32.h"
#include "logging/log_sink.h"
#include "logging/window_messages.h"
#include "support/process_win32.h"
#include "support/system_error_win32.h"
#include "gamedata/free_space_win32.h"
#include "ui/disk_space_win32.h"
#include "ui/main_window_win32.h"
#include "ui/source_dialog_pickers_win32.h"
#include "ui/source_dialog_win32.h"

namespace {

// Records every time the window is hidden or minimised, however briefly.
HWND g_watched = nullptr;
int g_hidden = 0;
int g_minimised = 0;
LRESULT CALLBACK watch_show(int code, WPARAM wparam, LPARAM lparam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && call->hwnd == g_watched) {
        if (call->message == WM_SHOWWINDOW && !call->wParam) ++g_hidden;
        if (call->message == WM_SIZE && call->wParam == SIZE_MINIMIZED) ++g_minimised;
    }
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

class Launch : public LauncherWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(add_game());
        g_hidden = 0;
        g_minimised = 0;
        hook = SetWindowsHookExW(WH_CALLWNDPROC, watch_show, nullptr, GetCurrentThreadId());
    }
    void TearDown() override {
        UnhookWindowsHookEx(hook);
        g_watched = nullptr;
        LauncherWindow::TearDown();
    }
    void open(const std::string& launcher, const std::string& env, bool shown = false) {
        ASSERT_NO_FATAL_FAILURE(open_window("[launcher]\r\nconvert_dialog=false\r\n" + launcher +
                                                "[ui.env]\r\nQOR_T_LEVEL=type=int; max=5\r\n"
                                                "QOR_T_QUALITY=type=choice; choices=low|mid|high; default=mid\r\n"
                                                "[env]\r\nQOR_STANDIN_SHOW=QOR_T_LEVEL;QOR_T_QUALITY\r\n" + env,
                                            shown));
        g_watched = window;
    }
    bool idle() const { return status() == L"Ready" && IsWindowEnabled(control(IDC_LAUNCH)) && !job_runs(); }
    void wait_until_idle() { ASSERT_TRUE(pump_until([this] { return idle(); }, 60000)) << "still " << testing::PrintToString(status()); }
    bool game_running() const { return ui().job.phase == job_phase::game_running; }
    bool logged(const wchar_t* line) {
        drain_log();
        return view_text().find(line) != std::wstring::npos;
    }
    // A key pressed where the focus is, as the message loop gets it from the
    // keyboard (with Alt: a system key). Only the key's messages are handled,
    // so the window is seen as the key left it, before the job's own messages.
    void press_key(WORD key, bool alt = false) {
        PostMessageW(GetFocus(), alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, alt ? (1 | 1 << 29) : 1);
        MSG message;
        while (PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
            dispatch_launcher_message(window, &message);
        }
    }

    HHOOK hook = nullptr;
};

}  // namespace

TEST_F(Launch, RunsTheWorkerEndToEndAndReturnsToReady) {
    ASSERT_NO_FATAL_FAILURE(open("", ""));
    HWND level = row(L"QOR_T_LEVEL").input;
    SetWindowTextW(level, L"9");
    SendMessageW(row(L"QOR_T_QUALITY").input, CB_SETCURSEL, 2, 0);
    press(IDC_LAUNCH);
    // Started: Save waits for the end, Launch is Cancel until the game starts;
    // the rows were read when Launch was pressed.
    EXPECT_EQ(status(), L"Working...");
    EXPECT_FALSE(IsWindowEnabled(control(IDC_SAVE)));
    EXPECT_FALSE(IsWindowEnabled(control(IDC_REPORT)));
    EXPECT_EQ(text_of(control(IDC_LAUNCH)), L"C&ancel");
    EXPECT_TRUE(IsWindowEnabled(control(IDC_LAUNCH)));
    ASSERT_TRUE(pump_until([this] { return game_running(); }, 60000));
    EXPECT_EQ(text_of(control(IDC_LAUNCH)), L"&Launch");
    EXPECT_FALSE(IsWindowEnabled(control(IDC_LAUNCH))) << "the game runs: nothing left to cancel";
    ASSERT_NO_FATAL_FAILURE(wait_until_idle());

    for (const wchar_t* line : {L"Launch button clicked.\r", L"Worker thread created successfully.\r",
                                L"Worker thread started.\r", L"Launching game...\r", L"Qor stand-in game starting\r",
                                L"show: QOR_T_LEVEL=5\r", L"show: QOR_T_QUALITY=high\r",
                                L"Game process finished; launcher ready.\r"}) {
        EXPECT_TRUE(logged(line)) << testing::PrintToString(std::wstring(line));
    }
    EXPECT_TRUE(IsWindowEnabled(control(IDC_REPORT)));
    EXPECT_EQ(text_of(level), L"5");
    const std::string ini = ini_file();
    EXPECT_NE(ini.find("QOR_T_LEVEL=5\r\n"), std::string::npos);
    EXPECT_NE(ini.find("QOR_T_QUALITY=high\r\n"), std::string::npos);
    EXPECT_NE(ini.find("system_resolution=native\r\n"), std::string::npos);
    EXPECT_EQ(g_hidden, 0) << "hidden without hide_when_ready";
    EXPECT_EQ(g_minimised, 0) << "minimised without hide_when_ready";

    // A second launch works the same way.
    press(IDC_LAUNCH);
    EXPECT_EQ(status(), L"Working...");
    ASSERT_NO_FATAL_FAILURE(wait_until_idle());
}

// Launched from the keyboard, the focus stays with Launch: on it while it
// reads Cancel, in the log view while the game runs and Launch is disabled
// (Tab goes on from there), and back on Launch at the end. Verify, which a
// job disables, hands its focus to Cancel first.
TEST_F(Launch, TheKeyboardFocusStaysWithLaunchThroughAJob) {
    ASSERT_NO_FATAL_FAILURE(open("", "QOR_STANDIN_WINDOW_MS=1500\r\n", true));
    SetForegroundWindow(window);
    SetFocus(row(std::size_t{0}).input);
    press_key(VK_RETURN);  // in a settings field: Launch is the default button
    ASSERT_TRUE(job_runs()) << "Enter in a settings field did not launch";
    EXPECT_EQ(GetFocus(), control(IDC_LAUNCH));
    EXPECT_EQ(text_of(control(IDC_LAUNCH)), L"C&ancel");
    ASSERT_TRUE(pump_until([this] { return game_running(); }, 60000));
    // Under Wine the game's window takes the activation as it shows (the
    // short wait below lets that happen first); the player who comes back
    // to the launcher finds the focus in the log view.
    ASSERT_TRUE(pump_until([] {
        HWND game = FindWindowW(L"QorStandInGame", nullptr);
        return game && IsWindowVisible(game);
    }, 30000)) << "the stand-in game showed no window";
    pump_until([this] { return GetActiveWindow() != window; }, 2000);
    SetForegroundWindow(window);
    EXPECT_EQ(GetFocus(), control(IDC_LOG));
    ASSERT_NO_FATAL_FAILURE(wait_until_idle());
    EXPECT_EQ(GetFocus(), control(IDC_LAUNCH));

    SetFocus(control(IDC_VERIFY));
    press_key(VK_RETURN);
    EXPECT_TRUE(GetFocus() == control(IDC_LAUNCH)) << "focus on " << testing::PrintToString(class_name_of(GetFocus()));
    ASSERT_NO_FATAL_FAILURE(wait_until_idle());
    EXPECT_EQ(GetFocus(), control(IDC_LAUNCH));
    EXPECT_TRUE(logged(L"Verify game data button clicked.\r"));
}

TEST_F(Launch, HideWhenReadyMinimisesWhileTheGameRunsAndComesBack) {
    ASSERT_NO_FATAL_FAILURE(open("hide_when_ready=true\r\n", "QOR_STANDIN_WINDOW_MS=1500\r\n", true));
    press(IDC_LAUNCH);
    EXPECT_FALSE(IsIconic(window)) << "minimised before the game was found";
    ASSERT_TRUE(pump_until([this] { return IsIconic(window) != FALSE; }, 30000)) << "not minimised while the game ran";
    // Still in the taskbar: minimised, never hidden; a close request waits for the game.
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(job_runs());
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(status(), L"Closing when the launch has ended...");
    EXPECT_TRUE(logged(L"The launcher will close when the launch has ended.\r"));
    ASSERT_TRUE(pump_until([this] { return !IsWindow(window); }, 60000));
    EXPECT_EQ(g_hidden, 0);
    EXPECT_EQ(g_minimised, 1);
}

TEST_F(Launch, HideWhenReadyComesBackAfterTheGame) {
    ASSERT_NO_FATAL_FAILURE(open("hide_when_ready=true\r\n", "", true));
    press(IDC_LAUNCH);
    ASSERT_NO_FATAL_FAILURE(wait_until_idle());
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(g_minimised, 1);
}

TEST_F(Launch, HideWhenReadyComesBackAfterAFailedGameStart) {
    ASSERT_TRUE(write_bytes(folder / L"qord.exe", "not a program"));
    ASSERT_NO_FATAL_FAILURE(open("hide_when_ready=true\r\n", "", true));
    press(IDC_LAUNCH);
    ASSERT_NO_FATAL_FAILURE(wait_until_idle());
    EXPECT_TRUE(logged(L"ERROR: failed to launch game.\r"));
    // The launch may end before the window hears that the game is starting:
    // either way the window is back.
    EXPECT_LE(g_minimised, 1);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(Launch, ClosingWhileTheGameRunsWaitsForItsEnd) {
    ASSERT_NO_FATAL_FAILURE(open("", "QOR_STANDIN_WINDOW_MS=1500\r\n"));
    press(IDC_LAUNCH);
    ASSERT_TRUE(pump_until([this] { return game_running(); }, 60000));
    const unique_handle thread = job_thread();
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_TRUE(IsWindow(window));
    EXPECT_EQ(status(), L"Closing when the launch has ended...");
    EXPECT_TRUE(logged(L"The launcher will close when the launch has ended.\r"));
    // The launch's own phases do not replace it.
    ASSERT_TRUE(pump_until(
        [this] {
            if (IsWindow(window)) {
                EXPECT_EQ(status(), L"Closing when the launch has ended...");
            }
            return !IsWindow(window);
        },
        60000));
    // Closed once the launch had ended, not before.
    EXPECT_EQ(WaitForSingleObject(thread.get(), 5000), WAIT_OBJECT_0);
    // Launch derives the paths again, so the log went to the folder's own file.
    EXPECT_NE(read_bytes(folder / L"log.txt").find("Game process finished; launcher ready.\r\n"), std::string::npos);
}

TEST_F(Launch, ACancelTooLateSaysSoAndTheStatusFollowsTheGame) {
    ASSERT_NO_FATAL_FAILURE(open("", "QOR_STANDIN_WINDOW_MS=1500\r\n"));
    press(IDC_LAUNCH);
    // The window hears nothing meanwhile: the game starts while Launch is still Cancel.
    ASSERT_TRUE(wait_until([] { return children_running(L"qord.exe") > 0; }, 60000)) << "the game never started";
    ASSERT_EQ(text_of(control(IDC_LAUNCH)), L"C&ancel");
    press(IDC_LAUNCH);
    EXPECT_EQ(status(), L"Stopping the launch...");
    ASSERT_TRUE(pump_until([this] { return game_running(); }, 10000));
    EXPECT_EQ(status(), L"Launching game...");
    // A log-off now is the game's business, not the launcher's.
    EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE);
    ASSERT_NO_FATAL_FAILURE(wait_until_idle());
    drain_log();
    const std::wstring view = view_text();
    const std::size_t cancel = view.find(L"Cancel button clicked.\r");
    const std::size_t late = view.find(L"The game had already started.\r");
    ASSERT_NE(cancel, std::wstring::npos) << testing::PrintToString(view);
    EXPECT_GT(late, cancel) << testing::PrintToString(view);
    EXPECT_NE(late, std::wstring::npos);
    EXPECT_NE(view.find(L"Game process finished; launcher ready.\r"), std::wstring::npos);
    EXPECT_EQ(view.find(L"Launch cancelled by the user."), std::wstring::npos);
}

namespace {

// The pickers' seam: the setup picker answers with a path after running
// g_while_picking (on the window's thread, as the picker's own loop would
// run what comes meanwhile).
std::function<void()> g_while_picking;
bool pick_a_setup(HWND, std::wstring* path) {
    if (g_while_picking) g_while_picking();
    *path = L"C:\\setup_qor.exe";
    return true;
}
bool pick_no_folder(HWND, std::wstring*) { return false; }
constexpr source_pickers setup_pickers{pick_a_setup, pick_no_folder};

std::uint64_t g_free_bytes = 0;
bool report_free_bytes(const std::wstring&, std::uint64_t* available) {
    *available = g_free_bytes;
    return true;
}

// Posts a close request to window, then (once the window has had time to
// act on it) answers the question with command id.
void close_then_answer(HWND window, HWND question, int id, bool* survived) {
    PostMessageW(window, WM_CLOSE, 0, 0);
    Sleep(300);
    *survived = IsWindow(window) != FALSE;
    PostMessageW(question, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

}  // namespace

// Another program's WM_CLOSE (or taskkill without /F) while Launch asks its
// questions: the window stays until the question has ended, then closes,
// and no launch starts.
TEST_F(Launch, ACloseWhileLaunchAsksWaitsForTheQuestionThenCloses) {
    enum class at { source_window, picker, disk_space_box };
    struct {
        at where;
        const char* last_line;
    } cases[] = {
        {at::source_window, "Launch cancelled.\r\n"},
        {at::picker, "Launch cancelled.\r\n"},
        {at::disk_space_box, "Not enough free disk space on the launcher drive.\r\n"},
    };
    set_source_pickers(&setup_pickers);
    set_free_space_query(report_free_bytes);
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.where));
        DeleteFileW((folder / L"gamefiles\\app\\gamedata.bin").c_str());
        ASSERT_NO_FATAL_FAILURE(open("", ""));
        g_free_bytes = c.where == at::disk_space_box ? 0 : 1ull << 40;
        bool survived = false;
        g_while_picking = nullptr;
        if (c.where == at::picker) {
            g_while_picking = [this, &survived] {
                SendMessageW(window, WM_CLOSE, 0, 0);
                survived = IsWindow(window) != FALSE;
            };
        }
        modal_watch source_watch;
        source_watch.start(L"QorSourceChoiceWnd", [this, &c, &survived](HWND source) {
            if (c.where == at::source_window) return close_then_answer(window, source, IDC_SOURCE_GOG, &survived);
            PostMessageW(source, WM_COMMAND, MAKEWPARAM(IDC_SOURCE_GOG, BN_CLICKED), 0);
        });
        modal_watch box_watch;
        if (c.where == at::disk_space_box) {
            box_watch.start(L"#32770", [this, &survived](HWND box) { close_then_answer(window, box, IDOK, &survived); });
        }
        const std::size_t before = log.text().size();
        press(IDC_LAUNCH);
        EXPECT_TRUE(source_watch.finish());
        if (c.where == at::disk_space_box) {
            EXPECT_TRUE(box_watch.finish());
        }
        EXPECT_TRUE(survived) << "closed while the question was open";
        EXPECT_FALSE(IsWindow(window)) << "the close request was lost";
        const std::string run = log.text().substr(before);
        EXPECT_EQ(run.find("Worker thread"), std::string::npos) << run;
        EXPECT_TRUE(run.size() >= std::strlen(c.last_line) &&
                    run.compare(run.size() - std::strlen(c.last_line), std::string::npos, c.last_line) == 0)
            << run;
        close_window();
    }
    g_while_picking = nullptr;
    set_source_pickers(nullptr);
    set_free_space_query(nullptr);
}

namespace {

// A launch that converts dialog audio with a stand-in ffmpeg that stalls, so
// it can be stopped in the middle.
class StoppableLaunch : public Launch {
protected:
    void open_stalling(bool shown = false) {
        ASSERT_NO_FATAL_FAILURE(open_window("[launcher]\r\nconvert_dialog=true\r\n", shown));
        g_watched = window;
        make_dirs(launcher.paths.dialog_path);
        make_dirs(folder / L"utils");
        ASSERT_TRUE(system_made(CopyFileW((env_path("QOR_TOOLS_DIR") + L"\\ffmpeg-stand-in.exe").c_str(),
                                          launcher.paths.ffmpeg_path.c_str(), FALSE),
                                "CopyFileW"));
        ASSERT_TRUE(write_bytes(launcher.paths.dialog_path + L"\\line stall.wav", "RIFF"));
    }
    std::wstring ffmpeg_name() const {
        return launcher.paths.ffmpeg_path.substr(launcher.paths.ffmpeg_path.find_last_of(L'\\') + 1);
    }
    bool ffmpeg_runs() const { return children_running(ffmpeg_name()) > 0; }
    std::string log_file() const { return log.text(); }
    // between: the window's line between the stage's and the launch's last.
    void expect_stopped_cleanly(const std::string& between) {
        const std::string file = log_file();
        const std::string last = "Converting dialog WAV files...\r\n" + between + "\r\nLaunch cancelled by the user.\r\n";
        EXPECT_TRUE(file.size() >= last.size() && file.compare(file.size() - last.size(), last.size(), last) == 0)
            << file;
        EXPECT_EQ(children_running(ffmpeg_name()), 0);
        EXPECT_TRUE(listed_names(launcher.paths.dialog_path, L"*.tmp").empty());
        EXPECT_EQ(read_bytes(launcher.paths.dialog_path + L"\\line stall.wav"), "RIFF");
        EXPECT_FALSE(file_exists(launcher.paths.convert_marker_path));
    }
};

// Answers the message box that opens next with button id.
void answer_box(modal_watch* watch, int id) {
    watch->start(L"#32770", [id](HWND box) { PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); });
}

}  // namespace

TEST_F(StoppableLaunch, CancelEndsTheRunningToolAndReturnsToReady) {
    ASSERT_NO_FATAL_FAILURE(open_stalling());
    press(IDC_LAUNCH);
    EXPECT_EQ(text_of(control(IDC_LAUNCH)), L"C&ancel");
    ASSERT_TRUE(pump_until([this] { return ffmpeg_runs(); }, 30000));
    press(IDC_LAUNCH);
    EXPECT_FALSE(IsWindowEnabled(control(IDC_LAUNCH))) << "one stop is enough";
    ASSERT_NO_FATAL_FAILURE(wait_until_idle());
    EXPECT_EQ(text_of(control(IDC_LAUNCH)), L"&Launch");
    EXPECT_TRUE(IsWindowEnabled(control(IDC_SAVE)));
    expect_stopped_cleanly("Cancel button clicked.");
}

// While the launch prepares, Enter in a settings field leaves it alone
// (Launch reads Cancel then and is no default); Alt+A cancels it, and the
// focus that the disabled Cancel hands to the log view is back on Launch at the end.
TEST_F(StoppableLaunch, EnterInAFieldLeavesTheLaunchAndAltACancelsIt) {
    ASSERT_NO_FATAL_FAILURE(open_stalling(true));
    SetForegroundWindow(window);
    press(IDC_LAUNCH);
    ASSERT_TRUE(pump_until([this] { return ffmpeg_runs(); }, 30000));
    EXPECT_EQ(GetFocus(), control(IDC_LAUNCH));
    SetFocus(GetDlgItem(control(IDC_SETTINGS_PANEL), IDC_RESOLUTION));
    press_key(VK_RETURN);
    EXPECT_TRUE(job_runs());
    EXPECT_EQ(log_file().find("Cancel button clicked."), std::string::npos);
    press_key('A', true);
    EXPECT_EQ(status(), L"Stopping the launch...") << log_file();
    EXPECT_EQ(GetFocus(), control(IDC_LOG));
    ASSERT_NO_FATAL_FAILURE(wait_until_idle());
    EXPECT_EQ(GetFocus(), control(IDC_LAUNCH));
    expect_stopped_cleanly("Cancel button clicked.");
}

TEST_F(StoppableLaunch, ClosingBeforeTheGameAsksWhetherToStop) {
    ASSERT_NO_FATAL_FAILURE(open_stalling());
    press(IDC_LAUNCH);
    ASSERT_TRUE(pump_until([this] { return ffmpeg_runs(); }, 30000));
    {
        modal_watch watch;
        answer_box(&watch, IDNO);
        SendMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(watch.finish()) << "no question";
    }
    // No: the launch goes on.
    pump();
    EXPECT_TRUE(IsWindow(window));
    EXPECT_TRUE(job_runs());
    EXPECT_TRUE(ffmpeg_runs());
    const unique_handle thread = job_thread();
    {
        modal_watch watch;
        answer_box(&watch, IDYES);
        SendMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(watch.finish()) << "no question";
    }
    // Yes: stopped, and the window closes once the launch has ended.
    ASSERT_TRUE(pump_until([this] { return !IsWindow(window); }, 30000));
    EXPECT_EQ(WaitForSingleObject(thread.get(), 5000), WAIT_OBJECT_0);
    expect_stopped_cleanly("The launcher will close when the launch has ended.");
}

// A log-off while the launch prepares: Windows is asked to wait, and when
// the session ends anyway the launch stops as Cancel stops it, before the
// window lets the session go on.
TEST_F(StoppableLaunch, TheEndOfTheSessionStopsAPreparingLaunchAndWaitsForIt) {
    ASSERT_NO_FATAL_FAILURE(open_stalling());
    EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), TRUE) << "idle";
    press(IDC_LAUNCH);
    ASSERT_TRUE(pump_until([this] { return ffmpeg_runs(); }, 30000));
    EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF), FALSE);
    EXPECT_EQ(SendMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_CRITICAL), TRUE) << "cannot be held up";
    // The session was not ended after all: nothing changes.
    SendMessageW(window, WM_ENDSESSION, FALSE, ENDSESSION_LOGOFF);
    EXPECT_TRUE(ffmpeg_runs());
    const unique_handle thread = job_thread();
    SendMessageW(window, WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF);
    // No message was handled meanwhile: the window waited for the launch itself.
    EXPECT_EQ(WaitForSingleObject(thread.get(), 0), WAIT_OBJECT_0) << "returned before the launch had ended";
    expect_stopped_cleanly("Windows is ending the session: stopping the launch.");
    ASSERT_NO_FATAL_FAILURE(wait_until_idle());
}

// Verify game data: without a record it only says so; with one, a file that
// differs is named in the log and the window asks whether to repair it.
TEST_F(Launch, VerifyNamesWhatDiffersAndAsksBeforeARepair) {
    ASSERT_NO_FATAL_FAILURE(open("", ""));
    press(IDC_VERIFY);
    ASSERT_NO_FATAL_FAILURE(wait_until_idle());
    EXPECT_TRUE(logged(L"Verify game data button clicked.\r"));
    EXPECT_TRUE(logged(L"No record of the game data to verify against: "));

    const launcher_paths& paths = ui().launcher->paths;
    std::string data;
    ASSERT_TRUE(read_file_bytes(paths.gamedata_path, &data));
    sha256_state state;
    game_data_record record;
    record.source = L"C:\\gone\\setup_qor.exe";
    record_file level{L"levels/x.bin", 5, {}};  // its digest is all zeros: it differs
    ASSERT_TRUE(system_made(make_dirs(paths.assets_path + L"\\levels"), "make_dirs"));
    ASSERT_TRUE(write_bytes(paths.assets_path + L"\\levels\\x.bin", "level"));
    record_file whole{L"gamedata.bin", data.size(), {}};
    ASSERT_TRUE(sha256_begin(&state) && sha256_update(&state, data.data(), data.size()) &&
                sha256_finish(&state, &whole.digest));
    record.files = {level, whole};
    ASSERT_TRUE(write_bytes(record_path_of(paths), format_record(record)));

    std::wstring caption, question;
    modal_watch watch;
    watch.start(L"#32770", [&](HWND box) {
        caption = text_of(box);
        question = message_box_text(box);
        PostMessageW(box, WM_COMMAND, IDNO, 0);
    });
    press(IDC_VERIFY);
    EXPECT_EQ(text_of(control(IDC_LAUNCH)), L"C&ancel");
    EXPECT_FALSE(IsWindowEnabled(control(IDC_VERIFY)));
    ASSERT_NO_FATAL_FAILURE(wait_until_idle());
    EXPECT_TRUE(watch.finish());
    EXPECT_EQ(caption, L"Qor Launcher");
    EXPECT_EQ(question, L"1 game data files differ from the record. Repair them now?");
    EXPECT_TRUE(logged(L"WARNING: 1 of 2 game data files differ from the record: levels/x.bin.\r"));
    EXPECT_EQ(read_bytes(paths.assets_path + L"\\levels\\x.bin"), "level") << "No leaves the file alone";
}

// Damage the launch cannot repair (the player names no source, or the
// repair fails) never locks the player out: one WARNING says what stays
// damaged and what repairs it, and the game starts on the data as it is.
TEST_F(Launch, DamageThatIsNotRepairedStillStartsTheGame) {
    struct row {
        const char* name;
        bool setup_there;  // the recorded setup exists but cannot be unpacked
    };
    const row rows[] = {{"source gone, question declined", false}, {"the repair fails", true}};
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(open("", ""));
        const launcher_paths& paths = ui().launcher->paths;
        game_data_record record;
        record.source = r.setup_there ? (folder / L"gamefiles\\not_a_setup.exe") : L"C:\\gone\\setup_qor.exe";
        if (r.setup_there) {
            ASSERT_TRUE(write_bytes(record.source, "MZ"));
        }
        record.files = {record_file{L"levels/x.bin", 5, {}}};  // missing
        ASSERT_TRUE(write_bytes(record_path_of(paths), format_record(record)));

        modal_watch source_watch;
        if (!r.setup_there) {
            source_watch.start(L"QorSourceChoiceWnd", [](HWND source) {
                PostMessageW(source, WM_COMMAND, MAKEWPARAM(IDC_SOURCE_CANCEL, BN_CLICKED), 0);
            });
        }
        press(IDC_LAUNCH);
        if (!r.setup_there) {
            EXPECT_TRUE(source_watch.finish());
        }
        ASSERT_NO_FATAL_FAILURE(wait_until_idle());
        EXPECT_TRUE(logged(L"WARNING: 1 game data file stays missing or damaged (levels/x.bin); the game starts on "
                           L"the data as it is. \"Verify game data\" repairs them when the setup or the installed "
                           L"copy is back.\r"));
        EXPECT_TRUE(logged(L"Game process finished; launcher ready.\r"));
        EXPECT_FALSE(logged(L"Launch cancelled.\r"));
        DeleteFileW(record_path_of(paths).c_str());
        close_window();
    }
}

// A damaged record: Verify offers to write it anew from the files as they
// are, and Yes does, so its WARNING stops coming back; No leaves it.
TEST_F(Launch, VerifyOffersToWriteADamagedRecordAnew) {
    for (const int answer : {IDNO, IDYES}) {
        ASSERT_NO_FATAL_FAILURE(open("", ""));
        const launcher_paths& paths = ui().launcher->paths;
        ASSERT_TRUE(write_bytes(record_path_of(paths), "# Qor game data record 1\ncut her"));
        std::wstring question;
        modal_watch watch;
        watch.start(L"#32770", [&](HWND box) {
            question = message_box_text(box);
            PostMessageW(box, WM_COMMAND, answer, 0);
        });
        press(IDC_VERIFY);
        ASSERT_NO_FATAL_FAILURE(wait_until_idle());
        EXPECT_TRUE(watch.finish());
        EXPECT_EQ(question, L"The game data record gamedata.sha256 is damaged, so the game data cannot be checked. "
                            L"Write it anew from the files as they are now? Files that are damaged now would then "
                            L"count as good.");
        ASSERT_NO_FATAL_FAILURE(wait_until_idle());
        game_data_record record;
        if (answer == IDNO) {
            EXPECT_EQ(read_bytes(record_path_of(paths)), "# Qor game data record 1\ncut her");
        } else {
            EXPECT_TRUE(logged(L"Game data record written anew: 1 files.\r"));
            ASSERT_EQ(load_game_data_record(paths, &record), record_state::valid);
            ASSERT_EQ(record.files.size(), 1u);
            EXPECT_EQ(record.files[0].path, L"gamedata.bin");
        }
        close_window();
    }
}

namespace {

// What the buttons and the status line show.
struct buttons_shown {
    std::wstring launch;
    bool launch_on, save_on, verify_on, report_on;
    std::wstring status;
    bool operator==(const buttons_shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const buttons_shown& b) {
    return out << testing::PrintToString(b.launch) << (b.launch_on ? " on" : " off") << ", save "
               << b.save_on << ", verify " << b.verify_on << ", report " << b.report_on << ", "
               << testing::PrintToString(b.status);
}

class JobButtons : public StoppableLaunch {
protected:
    buttons_shown shown() const {
        return {text_of(control(IDC_LAUNCH)),           IsWindowEnabled(control(IDC_LAUNCH)) != FALSE,
                IsWindowEnabled(control(IDC_SAVE)) != FALSE, IsWindowEnabled(control(IDC_VERIFY)) != FALSE,
                IsWindowEnabled(control(IDC_REPORT)) != FALSE, status()};
    }
    // Every button as the step leaves it; status null: the job's own words.
    void expect_buttons(const char* step, const wchar_t* launch, bool launch_on, bool others_on,
                        const wchar_t* status_line) const {
        buttons_shown expected{launch, launch_on, others_on, others_on, others_on, status_line ? status_line : L""};
        buttons_shown seen = shown();
        if (!status_line) seen.status.clear();
        EXPECT_EQ(seen, expected) << step;
    }
    // Runs qor-post-junk against the window from a process of its own, then
    // handles what it posted.
    void post_junk_from_another_process() {
        wchar_t hex[32];
        swprintf(hex, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
        child_process junk;
        ASSERT_TRUE(start_process(env_path("QOR_TOOLS_DIR") + L"\\qor-post-junk.exe", hex, folder.path(), &junk));
        DWORD code = 99;
        ASSERT_TRUE(pump_until([&] { return WaitForSingleObject(junk.process.get(), 0) == WAIT_OBJECT_0; }, 30000));
        ASSERT_TRUE(GetExitCodeProcess(junk.process.get(), &code));
        ASSERT_EQ(code, 0u) << "the window was not there";
        pump();
        drain_log();
    }
};

}  // namespace

// Launch, Cancel, Verify, a second start and Close, with every button
// checked after each step: all of them follow the window's job state.
TEST_F(JobButtons, EveryButtonFollowsTheJobThroughEachStep) {
    ASSERT_NO_FATAL_FAILURE(open_stalling());
    expect_buttons("opened", L"&Launch", true, true, L"Ready");
    press(IDC_LAUNCH);
    expect_buttons("launched", L"C&ancel", true, false, L"Working...");
    ASSERT_TRUE(pump_until([this] { return ffmpeg_runs(); }, 30000));
    expect_buttons("converting", L"C&ancel", true, false, nullptr);
    press(IDC_LAUNCH);
    expect_buttons("cancelled", L"C&ancel", false, false, L"Stopping the launch...");
    ASSERT_NO_FATAL_FAILURE(wait_until_idle());
    expect_buttons("stopped", L"&Launch", true, true, L"Ready");

    press(IDC_VERIFY);
    expect_buttons("verifying", L"C&ancel", true, false, L"Working...");
    ASSERT_NO_FATAL_FAILURE(wait_until_idle());
    expect_buttons("verified", L"&Launch", true, true, L"Ready");

    // A second start asks for a launch: the press is posted, and then runs.
    EXPECT_EQ(SendMessageW(window, WM_LAUNCHER_LAUNCH_ASKED, 0, 0), 1);
    expect_buttons("asked", L"&Launch", true, true, L"Ready");
    ASSERT_TRUE(pump_until([this] { return job_runs(); }, 30000));
    expect_buttons("the second start's launch", L"C&ancel", true, false, nullptr);
    EXPECT_EQ(SendMessageW(window, WM_LAUNCHER_LAUNCH_ASKED, 0, 0), 0) << "a launch runs";
    ASSERT_TRUE(pump_until([this] { return ffmpeg_runs(); }, 30000));

    // Close while it prepares: No changes nothing; Yes stops it and closes at its end.
    {
        modal_watch watch;
        answer_box(&watch, IDNO);
        SendMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(watch.finish()) << "no question";
    }
    expect_buttons("close declined", L"C&ancel", true, false, nullptr);
    {
        modal_watch watch;
        answer_box(&watch, IDYES);
        SendMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(watch.finish()) << "no question";
    }
    expect_buttons("closing", L"C&ancel", false, false, L"Closing when the launch has ended...");
    ASSERT_TRUE(pump_until([this] { return !IsWindow(window); }, 30000));
    // The second start's launch did not reach its game: the process would end with 1.
    EXPECT_NE(log.text().find("Launch asked for by a second start with --launch.\r\n"), std::string::npos);
}

// Any program on the desktop can post the window's private messages. Junk
// in every one of them (pointers into nowhere, job numbers of no job or of
// the running one) changes nothing, idle or while a job runs, and the
// window still launches afterwards.
TEST_F(JobButtons, JunkPrivateMessagesFromAnotherProcessChangeNothing) {
    ASSERT_NO_FATAL_FAILURE(open_stalling());
    const buttons_shown idle_buttons = shown();
    const std::size_t before = log.text().size();
    ASSERT_NO_FATAL_FAILURE(post_junk_from_another_process());
    EXPECT_EQ(shown(), idle_buttons);
    EXPECT_FALSE(job_runs());
    EXPECT_EQ(log.text().substr(before), "") << "the junk started something";
    // The log still reaches the view.
    log_line(L"After the junk.");
    drain_log();
    EXPECT_NE(view_text().find(L"After the junk.\r"), std::wstring::npos);

    // While a job runs, a forged end (or phase, or game start) does not make
    // the window idle nor take Cancel away.
    press(IDC_LAUNCH);
    ASSERT_TRUE(pump_until([this] { return ffmpeg_runs(); }, 30000));
    // The status line follows the job's own reports meanwhile.
    const auto buttons_only = [this] {
        buttons_shown b = shown();
        b.status.clear();
        return b;
    };
    const buttons_shown running = buttons_only();
    ASSERT_NO_FATAL_FAILURE(post_junk_from_another_process());
    EXPECT_TRUE(job_runs());
    EXPECT_TRUE(ffmpeg_runs());
    EXPECT_EQ(buttons_only(), running);
    EXPECT_NE(status(), L"Ready");
    press(IDC_LAUNCH);
    ASSERT_NO_FATAL_FAILURE(wait_until_idle());
    expect_stopped_cleanly("Cancel button clicked.");

    // And the window launches as before.
    press(IDC_LAUNCH);
    EXPECT_EQ(status(), L"Working...");
    ASSERT_TRUE(pump_until([this] { return ffmpeg_runs(); }, 30000));
    press(IDC_LAUNCH);
    ASSERT_NO_FATAL_FAILURE(wait_until_idle());
}
