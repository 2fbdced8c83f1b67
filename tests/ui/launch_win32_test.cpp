// Launch from the real window: the worker runs end to end with the stand-in
// game, the window steps aside while the game runs when asked to, and a
// close request waits for the launch to end.
#include <windows.h>

#include <string>

#include "launcher_window_fixture_win32.h"
#include "pipeline/launch_worker_win32.h"
#include "modal_watch_win32.h"
#include "common/file_io_win32.h"
#include "support/process_win32.h"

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
        add_game();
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
        open_window("[launcher]\r\nconvert_dialog=false\r\n" + launcher +
                        "[ui.env]\r\nQOR_T_LEVEL=type=int; max=5\r\n[env]\r\nQOR_STANDIN_SHOW=QOR_T_LEVEL\r\n" + env,
                    shown);
        g_watched = window;
    }
    bool idle() const { return status() == L"Ready" && IsWindowEnabled(control(1002)) && !launch_worker_running(); }
    void wait_until_idle() { ASSERT_TRUE(pump_until([this] { return idle(); }, 60000)) << "still " << testing::PrintToString(status()); }
    bool logged(const wchar_t* line) {
        drain_log();
        return view_text().find(line) != std::wstring::npos;
    }

    HHOOK hook = nullptr;
};

}  // namespace

TEST_F(Launch, RunsTheWorkerEndToEndAndReturnsToReady) {
    open("", "");
    HWND level = row(std::size_t{0}).input;
    SetWindowTextW(level, L"9");
    press(1002);
    // Started: Save waits for the end, Launch is Cancel until the game starts;
    // the rows were read when Launch was pressed.
    EXPECT_EQ(status(), L"Working...");
    EXPECT_FALSE(IsWindowEnabled(control(1001)));
    EXPECT_EQ(text_of(control(1002)), L"Cancel");
    EXPECT_TRUE(IsWindowEnabled(control(1002)));
    ASSERT_TRUE(pump_until([this] { return ui().game_started; }, 60000));
    EXPECT_EQ(text_of(control(1002)), L"Launch");
    EXPECT_FALSE(IsWindowEnabled(control(1002))) << "the game runs: nothing left to cancel";
    wait_until_idle();

    for (const wchar_t* line : {L"Launch button clicked.\r", L"Worker thread created successfully.\r",
                                L"Worker thread started.\r", L"Launching game...\r", L"Qor stand-in game starting\r",
                                L"show: QOR_T_LEVEL=5\r", L"Game process finished; launcher ready.\r"}) {
        EXPECT_TRUE(logged(line)) << testing::PrintToString(std::wstring(line));
    }
    EXPECT_EQ(text_of(level), L"5");
    const std::string ini = ini_file();
    EXPECT_NE(ini.find("QOR_T_LEVEL=5\r\n"), std::string::npos);
    EXPECT_NE(ini.find("system_resolution=native\r\n"), std::string::npos);
    EXPECT_EQ(g_hidden, 0) << "hidden without hide_when_ready";
    EXPECT_EQ(g_minimised, 0) << "minimised without hide_when_ready";

    // A second launch works the same way.
    press(1002);
    EXPECT_EQ(status(), L"Working...");
    wait_until_idle();
}

TEST_F(Launch, HideWhenReadyMinimisesWhileTheGameRunsAndComesBack) {
    open("hide_when_ready=true\r\n", "QOR_STANDIN_WINDOW_MS=1500\r\n", true);
    press(1002);
    EXPECT_FALSE(IsIconic(window)) << "minimised before the game was found";
    ASSERT_TRUE(pump_until([this] { return IsIconic(window) != FALSE; }, 30000)) << "not minimised while the game ran";
    // Still in the taskbar: minimised, never hidden; a close request waits for the game.
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(launch_worker_running());
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(status(), L"Closing when the launch has ended...");
    EXPECT_TRUE(logged(L"The launcher will close when the launch has ended.\r"));
    ASSERT_TRUE(pump_until([this] { return !IsWindow(window); }, 60000));
    EXPECT_EQ(g_hidden, 0);
    EXPECT_EQ(g_minimised, 1);
}

TEST_F(Launch, HideWhenReadyComesBackAfterTheGame) {
    open("hide_when_ready=true\r\n", "", true);
    press(1002);
    wait_until_idle();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsIconic(window));
    EXPECT_EQ(g_minimised, 1);
}

TEST_F(Launch, HideWhenReadyComesBackAfterAFailedGameStart) {
    ASSERT_TRUE(write_bytes(folder / L"qord.exe", "not a program"));
    open("hide_when_ready=true\r\n", "", true);
    press(1002);
    wait_until_idle();
    EXPECT_TRUE(logged(L"ERROR: failed to launch game.\r"));
    // The launch may end before the window hears that the game is starting:
    // either way the window is back.
    EXPECT_LE(g_minimised, 1);
    EXPECT_FALSE(IsIconic(window));
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(Launch, ClosingWhileTheGameRunsWaitsForItsEnd) {
    open("", "QOR_STANDIN_WINDOW_MS=1500\r\n");
    press(1002);
    ASSERT_TRUE(pump_until([this] { return ui().game_started; }, 60000));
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
    EXPECT_FALSE(launch_worker_running());
    // Launch derives the paths again, so the log went to the folder's own file.
    EXPECT_NE(read_bytes(folder / L"log.txt").find("Game process finished; launcher ready.\r\n"), std::string::npos);
}

namespace {

// A launch that converts dialog audio with a stand-in ffmpeg that stalls, so
// it can be stopped in the middle.
class StoppableLaunch : public Launch {
protected:
    void open_stalling() {
        open_window("[launcher]\r\nconvert_dialog=true\r\n");
        g_watched = window;
        make_dirs(launcher.paths.dialog_path);
        make_dirs(folder / L"utils");
        ASSERT_TRUE(CopyFileW((env_path("QOR_TOOLS_DIR") + L"\\ffmpeg-stand-in.exe").c_str(),
                              launcher.paths.ffmpeg_path.c_str(), FALSE));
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
    open_stalling();
    press(1002);
    EXPECT_EQ(text_of(control(1002)), L"Cancel");
    ASSERT_TRUE(pump_until([this] { return ffmpeg_runs(); }, 30000));
    press(1002);
    EXPECT_FALSE(IsWindowEnabled(control(1002))) << "one stop is enough";
    wait_until_idle();
    EXPECT_EQ(text_of(control(1002)), L"Launch");
    EXPECT_TRUE(IsWindowEnabled(control(1001)));
    expect_stopped_cleanly("Cancel button clicked.");
}

TEST_F(StoppableLaunch, ClosingBeforeTheGameAsksWhetherToStop) {
    open_stalling();
    press(1002);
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
    EXPECT_TRUE(launch_worker_running());
    EXPECT_TRUE(ffmpeg_runs());
    {
        modal_watch watch;
        answer_box(&watch, IDYES);
        SendMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(watch.finish()) << "no question";
    }
    // Yes: stopped, and the window closes once the launch has ended.
    ASSERT_TRUE(pump_until([this] { return !IsWindow(window); }, 30000));
    EXPECT_FALSE(launch_worker_running());
    expect_stopped_cleanly("The launcher will close when the launch has ended.");
}
