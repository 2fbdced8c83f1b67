// Whole launches on the worker thread, with a plain window standing in for
// the main window (a status line) and the stand-in game.
#include "pipeline/launch_worker_win32.h"

#include <psapi.h>
#include <dbghelp.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <regex>

#include <gtest/gtest.h>

#include "config/startup_win32.h"
#include "common/system_library_win32.h"
#include "common/unique_handle.h"
#include "logging/child_process_win32.h"
#include "logging/log_sink.h"
#include "pipeline/display_mode_win32.h"
#include "common/file_io_win32.h"
#include "pipeline/launch_request.h"
#include "support/log_capture_win32.h"
#include "support/process_win32.h"
#include "support/system_error_win32.h"

namespace {

// These globals carry results from the window procedure, a free function without access to the
// fixture, to the tests. The worker does not touch them: the procedure runs when the test thread
// dispatches messages, so they need no lock.
std::wstring g_view;  // what the test window's "log view" received
bool g_keep_view = true;  // false: the view's text is taken and dropped
bool g_done = false;
int g_last_phase = -1;  // the last phase the launch reported
// Keyed by the phase as an int. launch() leaves old entries in place, so a test that waits for a
// progress report has to clear the map before it starts the job.
std::map<int, launch_progress> g_progress;  // the last progress of each phase

std::shared_ptr<job_mailbox> g_mailbox;  // of the running launch

// Empties the mailbox into the globals. A later report of the same kind overwrites the earlier
// one, so a phase that passes between two calls leaves no trace in g_last_phase, while the
// progress of different phases is kept side by side.
void take_job_reports() {
    if (!g_mailbox) return;
    for (const job_report& report : take_reports(g_mailbox.get())) {
        if (report.kind == job_report_kind::phase) g_last_phase = static_cast<int>(report.phase);
        if (report.kind == job_report_kind::progress) g_progress[static_cast<int>(report.progress.phase)] = report.progress;
    }
}

LRESULT CALLBACK test_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_LAUNCHER_LOG) {
        // The order is clear, take, rearm: the flag goes down before the text is taken, and the
        // rearm call comes last because one buffer may not have held all the text that was
        // waiting.
        log_clear_pending_flag();
        wchar_t buffer[8193];
        const std::size_t n = log_take_pending(buffer, 8193);
        if (g_keep_view) g_view.append(buffer, n);
        log_rearm_if_pending(window);
        return 0;
    }
    // These messages are handled alike because they carry no data here: what happened is read from
    // the mailbox. For the done message the reports are taken first, so g_last_phase and
    // g_progress are up to date before g_done ends the waiting loop.
    if (message == WM_LAUNCHER_STATUS || message == WM_LAUNCHER_PROGRESS || message == WM_LAUNCHER_DONE) {
        take_job_reports();
        if (message == WM_LAUNCHER_DONE) g_done = is_done(g_mailbox.get());
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

// Despite its name this keeps ASCII and turns each other UTF-16 unit into one '?'. Text with an
// accented letter therefore cannot be matched in the converted view; the tests that expect
// \xC3\xA9 look at the bytes of the output file instead.
std::string utf8(const std::wstring& w) {
    std::string out;
    for (wchar_t c : w) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// A launcher folder with the stand-in game, a template and game data.
class LaunchWorker : public ::testing::Test {
protected:
    void SetUp() override {
        const std::wstring dir = folder.path();
        ASSERT_TRUE(system_made(
            CopyFileW((env_path("QOR_TOOLS_DIR") + L"\\qord-stand-in.exe").c_str(), (dir + L"qord.exe").c_str(), FALSE),
            "CopyFileW"));
        ASSERT_TRUE(write_bytes(dir + L"qor.cfg", "VideoMode = 640 480 16\r\nFullscreen = 0\r\n"));
        CreateDirectoryW((dir + L"gamefiles").c_str(), nullptr);
        CreateDirectoryW((dir + L"gamefiles\\app").c_str(), nullptr);
        ASSERT_TRUE(write_bytes(dir + L"gamefiles\\app\\gamedata.bin", "data"));
        // write_ini uses ASSERT macros, which return from write_ini alone; the wrapper makes SetUp
        // stop as well. The settings set traps on purpose: QOR_T_SPEED has a default of 3 and a
        // saved value of 9, and QOR_GAMEPAD_INI names a file that the launcher is expected to
        // replace with its own.
        ASSERT_NO_FATAL_FAILURE(
            write_ini("[launcher]\r\nconvert_dialog=false\r\n[ui.env]\r\n"
                      "QOR_T_SPEED=type=int; default=3\r\n[env]\r\nQOR_STANDIN_SHOW=QOR_T_SPEED;QOR_T_EMPTY\r\n"
                      "QOR_T_EMPTY=\r\nQOR_GAMEPAD_INI=mine.ini\r\nQOR_T_SPEED=9\r\n"));

        WNDCLASSW wc{};
        wc.lpfnWndProc = test_window_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QorWorkerTestWindow";
        // The class stays registered for the life of the process, so from the second test on this
        // call fails and CreateWindowExW uses the class that is already there. That is why the
        // result is not checked.
        RegisterClassW(&wc);
        window = CreateWindowExW(0, wc.lpszClassName, L"test", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        ASSERT_TRUE(system_made(window, "CreateWindowExW"));
        set_log_window(window);
        g_view.clear();
        g_keep_view = true;
    }
    void TearDown() override {
        // The log lets go of the window before the window is destroyed, so that no log message is
        // sent to a dead handle. Resetting the display functions keeps the fake desktop of one
        // test out of the next.
        set_log_window(nullptr);
        DestroyWindow(window);
        set_display_api(nullptr);
    }

    // Replaces the settings file and loads the launcher state from it again, so changes a test
    // made to launcher before this call should not be counted on. The log path is set after the
    // load, because the load fills in the paths and the tests read the log from the captured file.
    void write_ini(const std::string& text) {
        ASSERT_TRUE(write_bytes(folder / L"launch-qor-decomp.ini", text));
        ASSERT_EQ(load_launcher_state(folder.path(), &launcher), startup_failure::none);
        launcher.paths.log_path = log.path();
    }

    // A reporter whose mailbox the test window reads.
    launch_reporter new_reporter() {
        // Storing the mailbox in the global also drops the one of the previous launch, so reports
        // that arrive from now on are read from the new launch alone. It has to happen before the
        // job starts, or the window could be told of reports it cannot find.
        const launch_reporter reporter = make_reporter(window, 1);
        g_mailbox = reporter.mailbox;
        return reporter;
    }

    // Runs one launch and pumps messages until the worker reports its end;
    // *peak_private (when given) gets the most private bytes seen meanwhile.
    void launch(SIZE_T* peak_private = nullptr) {
        g_done = false;
        g_last_phase = -1;
        unique_handle thread;
        ASSERT_TRUE(start_job(launch_worker, make_launch_request(launcher, game_data_source{}, make_job_stop(), new_reporter()),
                              &thread));
        // The limit of 60 s turns a worker that hangs into a failed test instead of an endless
        // run.
        const ULONGLONG deadline = GetTickCount64() + 60000;
        MSG msg;
        while (!g_done && GetTickCount64() < deadline) {
            if (peak_private) *peak_private = std::max(*peak_private, private_bytes());
            // Wakes up for a message or after 100 ms, whichever comes first. The timeout keeps the
            // memory samples coming while the worker is silent, and lets the deadline be noticed
            // without any message.
            if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT) == WAIT_OBJECT_0) {
                while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            }
        }
        // The done message can be dispatched while log text is still queued behind it. The
        // messages left over are therefore pumped once more below, so that g_view is complete when
        // the test looks at it.
        ASSERT_TRUE(g_done) << "no WM_LAUNCHER_DONE";
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        // Done is the worker's last act: its thread ends right after.
        EXPECT_EQ(WaitForSingleObject(thread.get(), 5000), WAIT_OBJECT_0);
    }

    // The process's private (committed) bytes; Wine reports its anonymous
    // resident memory here and leaves PrivateUsage at 0.
    static SIZE_T private_bytes() {
        PROCESS_MEMORY_COUNTERS counters{};
        GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
        return counters.PagefileUsage;
    }

    // Each launch request is built from this state, so a test changes it, or calls write_ini,
    // before the launch and not during it.
    launcher_state launcher;
    log_capture log;
    temp_dir folder;
    temp_dir installed;  // an installed game, for runs that copy one
    HWND window = nullptr;
};

}  // namespace

TEST_F(LaunchWorker, AGoodRunStartsTheGameAndPutsEverythingBack) {
    // One variable exists before the launch and the other does not. Together they show both ways
    // of putting the environment back: QOR_T_SPEED must return to its old value, and QOR_T_EMPTY
    // must be gone again.
    SetEnvironmentVariableW(L"QOR_T_SPEED", L"outer");
    SetEnvironmentVariableW(L"QOR_T_EMPTY", nullptr);
    launcher.env.specs[0].value = L"5";  // as the user typed it into the panel
    ASSERT_NO_FATAL_FAILURE(launch());
    const std::string file = log.text();
    EXPECT_NE(file.find("Worker thread started.\r\nGame data present.\r\nDialog conversion disabled.\r\n"
                        "Selected VideoMode: "),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("Game process finished; launcher ready.\r\n"), std::string::npos) << file;
    // While the game ran the file was closed: its output and exit line reached only the view.
    EXPECT_EQ(file.find("Qor stand-in game starting"), std::string::npos);
    EXPECT_EQ(file.find("CreateProcessW succeeded."), std::string::npos);

    const std::string view = utf8(g_view);
    const std::wstring assets = folder / L"gamefiles\\app";
    EXPECT_NE(view.find("cwd: " + utf8(assets)), std::string::npos) << view;
    EXPECT_NE(view.find("cmdline: \"" + utf8(folder / L"qord.exe") + "\""), std::string::npos) << view;
    // Four values compete for this variable: "outer" from the test's environment, the default 3,
    // the saved 9 and the panel's 5. The game must see 5.
    EXPECT_NE(view.find("show: QOR_T_SPEED=5\n"), std::string::npos) << view;  // the panel's value wins
    EXPECT_NE(view.find("show: QOR_T_EMPTY=\n"), std::string::npos) << view;
    // The ini asked for mine.ini, yet the game must get the launcher's own file: this variable is
    // set by the launcher over the user's value.
    EXPECT_NE(view.find("env: QOR_GAMEPAD_INI=" + utf8(folder / L"qor.gptk2.ini")), std::string::npos) << view;
    EXPECT_NE(view.find("env: QOR_FORCE_INTRO_AT_START=1"), std::string::npos) << view;
    // The template says Fullscreen = 0, so a 1 here shows that the game read the patched copy and
    // not the template's setting.
    EXPECT_NE(view.find("cfg: Fullscreen = 1"), std::string::npos) << view;
    EXPECT_NE(view.find("Game exited (exit code 0).\r\n"), std::string::npos) << view;

    wchar_t value[64] = {};
    // The function returns the length without the closing null, so "outer" gives 5, and a variable
    // that does not exist gives 0.
    EXPECT_EQ(GetEnvironmentVariableW(L"QOR_T_SPEED", value, 64), 5u);
    EXPECT_STREQ(value, L"outer");
    EXPECT_EQ(GetEnvironmentVariableW(L"QOR_T_EMPTY", value, 64), 0u);
    EXPECT_EQ(GetEnvironmentVariableW(L"QOR_FORCE_INTRO_AT_START", value, 64), 0u);
    EXPECT_EQ(g_last_phase, static_cast<int>(launch_phase::game_exited));
    // The settings were saved at the start: the panel's value went into [env].
    EXPECT_NE(read_bytes(folder / L"launch-qor-decomp.ini").find("QOR_T_SPEED=5\r\n"), std::string::npos);
    // SetUp wrote no system_resolution, so this line shows that saving also writes out settings
    // that were left at their default.
    EXPECT_NE(read_bytes(folder / L"launch-qor-decomp.ini").find("system_resolution=native\r\n"), std::string::npos);
}

TEST_F(LaunchWorker, IntroIsForcedOnceAndANonZeroExitStillEndsWell) {
    ASSERT_NO_FATAL_FAILURE(write_ini(
        "[launcher]\r\nconvert_dialog=false\r\n[env]\r\nQOR_STANDIN_EXIT_CODE=3\r\nQOR_STANDIN_TAIL=no newline\r\n"));
    // Both launches use the same folder. The first finds no played_intro.txt and writes it, and
    // that file is what makes the second turn the intro off, so the two log passages must both
    // appear and in this order.
    ASSERT_NO_FATAL_FAILURE(launch());
    ASSERT_NO_FATAL_FAILURE(launch());
    const std::string file = log.text();
    const std::size_t first = file.find("QOR_FORCE_INTRO_AT_START: 1\r\nIntro marker missing; enabling "
                                        "QOR_FORCE_INTRO_AT_START.\r\nWrote intro marker file.\r\n");
    const std::size_t second =
        file.find("QOR_FORCE_INTRO_AT_START: 0\r\nIntro marker exists; disabling QOR_FORCE_INTRO_AT_START.\r\n");
    EXPECT_NE(first, std::string::npos) << file;
    EXPECT_NE(second, std::string::npos) << file;
    EXPECT_LT(first, second);
    EXPECT_EQ(read_bytes(folder / L"gamefiles\\app\\played_intro.txt"), "intro handled\n");
    // The exit line waits for the reader to drain the game's last output,
    // and nothing is added to that unfinished line in the view.
    const std::string view = utf8(g_view);
    // The view shows the game's bytes as they came, so the exit line follows "no newline"
    // directly. The output file is treated differently: there the unfinished line is ended first,
    // as the test of that file checks.
    EXPECT_NE(view.find("no newlineGame exited (exit code 3).\r\n"), std::string::npos) << view;
    EXPECT_NE(file.find("Game process finished; launcher ready."), std::string::npos);
}

namespace {

// A desktop at 1920x1080 that also offers 1280x720, for runs that switch.
DEVMODEW fake_current_mode;
int fake_changes = 0;
DEVMODEW make_mode(DWORD w, DWORD h) {
    DEVMODEW m{};
    m.dmSize = sizeof m;
    m.dmPelsWidth = w;
    m.dmPelsHeight = h;
    m.dmBitsPerPel = 32;
    m.dmDisplayFrequency = 60;
    return m;
}
// Reports the mode that fake_change stored last, so the launcher sees its own switch when it asks
// again. A test must set fake_current_mode before it launches.
BOOL fake_current(DEVMODEW* m) {
    *m = fake_current_mode;
    return TRUE;
}
// Follows the pattern of EnumDisplaySettings: index 0 gives 1920x1080, index 1 gives 1280x720, and
// FALSE from index 2 on ends the list. A size outside this list, such as 800x600, counts as not
// offered.
BOOL fake_mode(DWORD i, DEVMODEW* m) {
    if (i > 1) return FALSE;
    *m = i == 0 ? make_mode(1920, 1080) : make_mode(1280, 720);
    return TRUE;
}
// Accepts any mode and makes it the current one. It reads through the pointer, so a restore has to
// pass the old mode itself; a null pointer, which Windows takes as a return to the registry's
// mode, would crash here.
LONG fake_change(DEVMODEW* m, DWORD) {
    ++fake_changes;
    fake_current_mode = *m;
    return DISP_CHANGE_SUCCESSFUL;
}
const display_api fake_display{fake_current, fake_mode, fake_change};

}  // namespace

TEST_F(LaunchWorker, EachFailingStageEndsTheRunWithItsLineAndRestoresOnlyWhatWasSwitched) {
    struct row {
        const char* name;
        const char* resolution;
        // Gets the row's own folder, with a backslash at its end, after everything a good launch
        // needs has been put there. It spoils one thing, so the failure can be pinned to one
        // stage.
        void (*break_it)(const std::wstring& dir);
        const char* lines;
        bool restored;
    };
    // The rows show where the switch of the desktop lies. A missing template and a size that is
    // not offered are found before it, so no restore line may appear even though 1280x720 was
    // picked. A missing game is found after it, so 1920x1080 must come back.
    const row rows[] = {
        {"no game data", "native",
         [](const std::wstring& d) { DeleteFileW((d + L"gamefiles\\app\\gamedata.bin").c_str()); },
         "Game data missing (gamedata.bin).\r\nPlease supply either a GOG setup or Installed files.\r\n"
         "No GOG setup available.\r\nPlease supply either a GOG setup or Installed files.\r\n",
         false},
        {"no template", "1280x720", [](const std::wstring& d) { DeleteFileW((d + L"qor.cfg").c_str()); },
         "ERROR: template qor.cfg missing next to launcher.\r\n", false},
        {"resolution not offered", "800x600", [](const std::wstring&) {},
         "ERROR: selected system resolution is not available: 800x600\r\n", false},
        {"no game", "1280x720", [](const std::wstring& d) { DeleteFileW((d + L"qord.exe").c_str()); },
         "ERROR: no game binary found (qord.<arch>.exe or qord.exe).\r\nRestoring system resolution: 1920x1080\r\n",
         true},
    };
    set_display_api(&fake_display);
    for (const row& r : rows) {
        // A new folder for each row keeps what one row deletes, and the settings its launch saves,
        // away from the next. The fixture's folder serves only as the source of the game and the
        // template.
        temp_dir dir;
        ASSERT_TRUE(
            system_made(CopyFileW((folder / L"qord.exe").c_str(), (dir / L"qord.exe").c_str(), FALSE), "CopyFileW"));
        ASSERT_TRUE(
            system_made(CopyFileW((folder / L"qor.cfg").c_str(), (dir / L"qor.cfg").c_str(), FALSE), "CopyFileW"));
        CreateDirectoryW((dir / L"gamefiles").c_str(), nullptr);
        CreateDirectoryW((dir / L"gamefiles\\app").c_str(), nullptr);
        ASSERT_TRUE(write_bytes(dir / L"gamefiles\\app\\gamedata.bin", "data"));
        r.break_it(dir.path());
        launcher.paths.launcher_dir = dir.path();
        // The paths follow from launcher_dir, so they are derived again after it changes. The log
        // path is set last so that the derived one does not take the place of the captured file.
        derive_paths(launcher.config, &launcher.paths);
        launcher.paths.log_path = log.path();
        launcher.config.system_resolution = std::wstring(r.resolution, r.resolution + std::strlen(r.resolution));
        fake_current_mode = make_mode(1920, 1080);
        fake_changes = 0;

        // The rows share one log file that keeps growing. Remembering its size lets the checks
        // look at the text of this launch alone; otherwise the restore line of one row could
        // answer for another.
        const std::size_t before = log.text().size();
        ASSERT_NO_FATAL_FAILURE(launch());
        const std::string run = log.text().substr(before);
        EXPECT_NE(run.find(r.lines), std::string::npos) << r.name << "\n" << run;
        EXPECT_EQ(run.find("Game process finished"), std::string::npos) << r.name;
        EXPECT_EQ(run.find("Restoring system resolution") != std::string::npos, r.restored) << r.name;
        // Holds for both kinds of row: the desktop was either left alone or switched and put back.
        EXPECT_EQ(fake_current_mode.dmPelsWidth, 1920u) << r.name << ": the desktop was left switched";
        // The picked resolution is saved even though the launch failed.
        EXPECT_NE(read_bytes(dir / L"launch-qor-decomp.ini").find(std::string("system_resolution=") + r.resolution),
                  std::string::npos)
            << r.name;
    }
}

TEST_F(LaunchWorker, FailedPatchAfterASwitchRestoresTheDesktop) {
    set_display_api(&fake_display);
    fake_current_mode = make_mode(1920, 1080);
    launcher.config.system_resolution = L"1280x720";
    const std::wstring cfg = folder / L"gamefiles\\app\\qor.cfg";
    ASSERT_TRUE(write_bytes(cfg, "VideoMode = 1 1 1\r\n"));
    // The handle shares reading but not writing, so the launcher can look at the existing qor.cfg
    // but cannot change it. The file has to exist before it is opened this way, and the handle has
    // to stay open until the launch has ended.
    unique_hfile holder(CreateFileW(cfg.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(system_made(holder, "CreateFileW"));
    ASSERT_NO_FATAL_FAILURE(launch());
    const std::string file = log.text();
    // The window size follows the desktop after the switch: 1280x720 gives 1024x576, four fifths
    // in both directions. Had the old desktop been used, the text would name 1920x1080.
    EXPECT_NE(file.find("Changing system resolution: 1920x1080 -> 1280x720\r\nSelected VideoMode: 1024x576x16 "
                        "(desktop=1280x720)\r\n"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("ERROR: failed to patch qor.cfg.\r\nRestoring system resolution: 1920x1080\r\n"),
              std::string::npos)
        << file;
    EXPECT_EQ(fake_current_mode.dmPelsWidth, 1920u);
}

TEST_F(LaunchWorker, AGameThatDiesOfAnExceptionIsNamedACrashInTheViewAndItsOutputFile) {
    // 3221225477 is 0xC0000005 in decimal. The settings ask the game for this exit code and not
    // for a real fault, so the words about the access violation must come from the code alone.
    ASSERT_NO_FATAL_FAILURE(
        write_ini("[launcher]\r\nconvert_dialog=false\r\n[env]\r\nQOR_STANDIN_QUIET=1\r\n"
                  "QOR_STANDIN_EXIT_CODE=3221225477\r\n"));
    ASSERT_NO_FATAL_FAILURE(launch());
    const std::string line = "Game exited (exit code 3221225477: crashed with an access violation, 0xC0000005). "
                             "Press \"Save report\" to gather the details for a bug report.\r\n";
    EXPECT_NE(utf8(g_view).find(line), std::string::npos) << utf8(g_view);
    const std::string out = read_bytes(folder / L"game-output.txt");
    // The smaller of the two sizes is taken off, so an output file shorter than the expected line
    // gives a plain mismatch instead of a start position that wraps around to a huge number.
    EXPECT_EQ(out.substr(out.size() - std::min(out.size(), line.size())), line);
    EXPECT_NE(log.text().find("Game process finished; launcher ready.\r\n"), std::string::npos);
}

TEST_F(LaunchWorker, UnsavableSettingsAreAWarningAndTheGameStillStarts) {
    // The settings were already read in SetUp, so the open handle gets in the way of saving alone.
    // It does not share writing or deleting, which blocks both overwriting the file and replacing
    // it.
    unique_hfile holder(CreateFileW((folder / L"launch-qor-decomp.ini").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(system_made(holder, "CreateFileW"));
    ASSERT_NO_FATAL_FAILURE(launch());
    const std::string file = log.text();
    EXPECT_NE(file.find("WARNING: Failed to save launch-qor-decomp.ini (continuing).\r\n"), std::string::npos);
    EXPECT_NE(file.find("Game process finished; launcher ready.\r\n"), std::string::npos) << file;
}

TEST_F(LaunchWorker, TheGameOutputFileHoldsTheGamesLinesAndItsEndAndKeepsThePreviousOne) {
    ASSERT_NO_FATAL_FAILURE(
        write_ini("[launcher]\r\nconvert_dialog=false\r\n[env]\r\nQOR_STANDIN_QUIET=1\r\nQOR_STANDIN_EXIT_CODE=3\r\n"
                  "QOR_STANDIN_TAIL=last words \xC3\xA9\r\n"));
    const std::wstring path = folder / L"game-output.txt";
    // Two earlier generations exist. After the launch the previous output must be in
    // game-output.old.txt and the "older run" text gone, so a single old file is kept and
    // overwritten.
    ASSERT_TRUE(write_bytes(path, "previous run\r\n"));
    ASSERT_TRUE(write_bytes(folder / L"game-output.old.txt", "older run\r\n"));
    ASSERT_NO_FATAL_FAILURE(launch());

    const std::string out = read_bytes(path);
    // The first line holds a time that differs from run to run. It is cut off here with its CR LF
    // and matched by a pattern, so the rest can be compared byte for byte.
    const std::size_t header_end = out.find("\r\n") + 2;
    // The path goes into a pattern, so its backslashes and dots are escaped first: C:\a.exe
    // becomes C:\\a\.exe. In the replacement text, $& stands for the character that was matched.
    EXPECT_TRUE(std::regex_match(out.substr(0, header_end),
                                 std::regex("Game output of " + std::regex_replace(utf8(folder / L"qord.exe"),
                                                                                   std::regex(R"([\\.])"), R"(\$&)") +
                                            R"(, started \d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\r\n)")))
        << out;
    // Both streams in the order written, LF turned into CR LF, and the
    // unfinished last line ended before the exit line.
    EXPECT_EQ(out.substr(header_end),
              "Qor stand-in game starting\r\nstand-in game: a line on standard error\r\nlast words \xC3\xA9\r\n"
              "Game exited (exit code 3).\r\n");
    EXPECT_EQ(read_bytes(folder / L"game-output.old.txt"), "previous run\r\n");
    const std::string file = log.text();
    EXPECT_NE(file.find("Log file: " + utf8(log.path()) + "\r\nGame output file: " + utf8(path) + "\r\n"),
              std::string::npos)
        << file;
    EXPECT_EQ(file.find("WARNING"), std::string::npos) << file;
}

TEST_F(LaunchWorker, AFloodOfOutputLeavesAbout16MiBAroundTheLeftOutLineAndBoundedMemory) {
    constexpr std::uint64_t mib = 1024 * 1024;
    ASSERT_NO_FATAL_FAILURE(write_ini(
        "[launcher]\r\nconvert_dialog=false\r\n[env]\r\nQOR_STANDIN_QUIET=1\r\nQOR_STANDIN_FLOOD_MIB=40\r\n"));
    g_keep_view = false;  // the test's own copy of the view would hold it all
    // Taken right before the launch, so the growth measured later leaves out what the test process
    // already held. The peak starts from the same value and can only rise.
    const SIZE_T before = private_bytes();
    SIZE_T peak = before;
    ASSERT_NO_FATAL_FAILURE(launch(&peak));

    const std::string out = read_bytes(folder / L"game-output.txt");
    const std::size_t header_end = out.find("\r\n") + 2;
    const std::string first = "Qor stand-in game starting\r\nstand-in game: a line on standard error\r\n";
    const std::string flood_line_rest = " ................................................\r\n";
    // 40 MiB in lines of 64 bytes makes 655360 lines, numbered from 0, so the last is 00655359.
    // Finding it right before the exit line shows that the end of the flood was kept and not just
    // its start.
    const std::string last = "flood 00655359" + flood_line_rest + "Game exited (exit code 0).\r\n";
    EXPECT_EQ(out.compare(header_end, first.size(), first), 0);
    ASSERT_GE(out.size(), last.size());
    EXPECT_EQ(out.substr(out.size() - last.size()), last);

    const std::regex marker_line(R"(\r\n\[\.\.\. (\d+) bytes of game output left out \.\.\.\]\r\nflood \d{8} )");
    std::smatch marker;
    ASSERT_TRUE(std::regex_search(out, marker, marker_line)) << out.size();
    // The match begins with the CR LF that ends the last kept line before the gap. Those 2 bytes
    // belong to the head, so they are added, and the launcher's own header line is taken off.
    const std::uint64_t head = marker.position(0) + 2 - header_end;
    // The match runs 15 bytes into the tail, the length of "flood ", 8 digits and a space, so the
    // tail starts 15 bytes before the end of the match. The last 28 bytes are the exit line with
    // its CR LF, which the game did not write.
    const std::uint64_t tail = out.size() - (marker.position(0) + marker.length(0) - 15) - 28;
    // The size the file would have without a gap: 655360 lines of 65 bytes, plus the two opening
    // lines, whose text already has its CR LF. The number in the marker must make up exactly what
    // is missing from this, so it counts bytes after the line ends were changed.
    const std::uint64_t total = first.size() + 40 * mib / 64 * 65;  // every LF became CR LF
    EXPECT_EQ(std::stoull(marker[1]), total - head - tail);
    EXPECT_LE(head, 8 * mib);
    EXPECT_GT(head, 8 * mib - 65);  // whole lines, so at most one short of the limit
    EXPECT_LE(tail, 8 * mib);
    EXPECT_GT(tail, 8 * mib - 65);
    // The kept parts are at most 8 MiB each. The margin of 4096 bytes covers the header, the
    // marker, the exit line and the part of a line by which each half may fall short.
    EXPECT_NEAR(static_cast<double>(out.size()), 16.0 * mib, 4096.0);
    // The game wrote 40 MiB; what was held back meanwhile is the 8 MiB end.
    EXPECT_LT(peak - before, 24 * mib) << "private bytes grew from " << before << " to " << peak;
    std::printf("game-output.txt: %zu bytes; private bytes %zu before, %zu at most during the run\n", out.size(),
                static_cast<std::size_t>(before), static_cast<std::size_t>(peak));
}

TEST_F(LaunchWorker, ALockedGameOutputFileIsOneWarningAndTheGameStillRuns) {
    // Without the crash watch, which has a warning of its own where the
    // system hides the game's exceptions from it.
    ASSERT_NO_FATAL_FAILURE(write_ini("[launcher]\r\nconvert_dialog=false\r\ncrash_dumps=0\r\n[env]\r\nQOR_STANDIN_QUIET=1\r\n"));
    const std::wstring path = folder / L"game-output.txt";
    ASSERT_TRUE(write_bytes(path, "held by another program\r\n"));
    // A share mode of 0 keeps others from opening the file at all, which gives error 32, a sharing
    // violation, in the warning expected below.
    unique_hfile holder(CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(system_made(holder, "CreateFileW"));
    ASSERT_NO_FATAL_FAILURE(launch());
    // The handle must be closed before the file is read at the end of the test, since it shuts out
    // the test's own reads as well.
    holder.close();

    const std::string view = utf8(g_view);
    const std::size_t warning = view.find("WARNING: ");
    ASSERT_NE(warning, std::string::npos) << view;
    // Searching again from one character further on finds a second warning if there is one. The
    // failure must be told once, not for each line of output that has nowhere to go.
    EXPECT_EQ(view.find("WARNING: ", warning + 1), std::string::npos) << view;
    const std::string expected = "WARNING: could not create the game output file " + utf8(path) + " (GetLastError=32) ";
    EXPECT_EQ(view.substr(warning, expected.size()), expected) << view;
    EXPECT_NE(view.find("stand-in game: a line on standard error\nGame exited (exit code 0).\r\n"), std::string::npos)
        << view;
    EXPECT_NE(log.text().find("Game process finished; launcher ready.\r\n"), std::string::npos);
    EXPECT_EQ(read_bytes(path), "held by another program\r\n");
    // No old file may appear: an output file that could not be replaced must also stay where it
    // is, with its text untouched.
    EXPECT_FALSE(file_exists(folder / L"game-output.old.txt"));
}

TEST_F(LaunchWorker, AGameThatCannotStartEndsItsOutputFileWithWhy) {
    // The file exists, so the launcher finds its game and gets as far as CreateProcessW, which
    // then refuses it. By that time the output file has been opened, which is why it holds a
    // header and the reason.
    ASSERT_TRUE(write_bytes(folder / L"qord.exe", "not a program"));
    ASSERT_NO_FATAL_FAILURE(launch());
    const std::string out = read_bytes(folder / L"game-output.txt");
    const std::size_t header_end = out.find("\r\n") + 2;
    EXPECT_EQ(out.compare(0, 15, "Game output of "), 0) << out;
    const std::regex last_line(R"(The game could not be started \(CreateProcessW failed, GetLastError=\d+\)\.\r\n)");
    EXPECT_TRUE(std::regex_match(out.substr(header_end), last_line)) << out;
    EXPECT_NE(log.text().find("ERROR: failed to launch game.\r\n"), std::string::npos);
}

namespace {

// A name without a backslash comes back whole: find_last_of gives npos, and npos + 1 wraps around
// to 0.
std::wstring file_name_of(const std::wstring& path) { return path.substr(path.find_last_of(L'\\') + 1); }

// The sizes are compared first, because the subtraction would wrap around for a text shorter than
// the tail.
bool ends_with(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

// The player stops a launch in each long stage: the running tool ends at
// once, what the stage left half done goes, nothing later runs, and the last
// line says why.
TEST_F(LaunchWorker, AStopEndsEachLongStageAndLeavesNothingHalfDone) {
    struct row {
        const char* name;
        const char* ini;
        // Runs after the row's ini has been loaded. It puts the folder in the state that leads the
        // launch into the wanted stage, and fills in the source if the stage needs one.
        std::function<void(game_data_source*)> prepare;
        std::function<bool()> stop_now;  // true once the stage is in the middle of its work
        std::function<void()> check;
    };
    // Copied into the callbacks that need it. The other paths are read through this when a row
    // runs, after write_ini has loaded the state again.
    const std::wstring dialog = launcher.paths.dialog_path;
    // The rows run in order in the same folder, so each one has to undo or allow for what the row
    // before left behind. The conversion row, for example, puts back the gamedata.bin that the
    // extraction row deleted.
    const row rows[] = {
        {"extraction", "[launcher]\r\nconvert_dialog=false\r\n",
         [this](game_data_source*) {
             DeleteFileW(launcher.paths.gamedata_path.c_str());
             make_dirs(folder / L"utils");
             ASSERT_TRUE(system_made(CopyFileW((env_path("QOR_TOOLS_DIR") + L"\\innoextract-stand-in.exe").c_str(),
                                               launcher.paths.innoextract_path.c_str(), FALSE),
                                     "CopyFileW"));
             // The two files hold 4 bytes each, and the sleep between them keeps the extraction in
             // the middle with the first file out and the second still to come. That gives the
             // poll plenty of time to see 4 of 8.
             ASSERT_TRUE(write_bytes(folder / L"gamefiles\\setup_qor.exe",
                                     "QOR STAND-IN SETUP\nfile\tapp\\gamedata.bin\tdata\nsleep\t60000\n"
                                     "file\tapp\\late.txt\tlate\n"));
         },
         // Once the window has heard how far the extraction has come of what
         // the setup's headers list: gamedata.bin's 4 bytes of the 8.
         [] {
             const launch_progress& progress = g_progress[static_cast<int>(launch_phase::extracting)];
             return progress.done == 4 && progress.total == 8;
         },
         [this]() {
             EXPECT_EQ(children_running(file_name_of(launcher.paths.innoextract_path)), 0);
             EXPECT_FALSE(folder_exists(folder / L"gamefiles\\.qor-installer-extract"));
             EXPECT_FALSE(file_exists(launcher.paths.gamedata_path));
             // The setup belongs to the player, so it must survive when the half-done extraction
             // beside it is removed.
             EXPECT_TRUE(file_exists(folder / L"gamefiles\\setup_qor.exe"));
         }},
        {"conversion", "[launcher]\r\nconvert_dialog=true\r\n",
         [this, dialog](game_data_source*) {
             ASSERT_TRUE(write_bytes(launcher.paths.gamedata_path, "data"));  // the row before took it away
             make_dirs(folder / L"utils");
             ASSERT_TRUE(system_made(CopyFileW((env_path("QOR_TOOLS_DIR") + L"\\ffmpeg-stand-in.exe").c_str(),
                                               launcher.paths.ffmpeg_path.c_str(), FALSE),
                                     "CopyFileW"));
             make_dirs(dialog);
             // The check looks at the two stall files, which must be unchanged. It makes no claim
             // about a.wav and c.wav, because they may have been converted before the stop came.
             for (const wchar_t* name : {L"a.wav", L"b stall.wav", L"c.wav", L"d stall.wav"}) {
                 ASSERT_TRUE(write_bytes(dialog + L"\\" + name, "RIFF"));
             }
         },
         // Once an ffmpeg runs inside the job that ends every tool with the
         // launcher (one that never gets there leaves the row unstopped).
         [this]() {
             // A tool that was started but is not yet in the job does not count; the next poll
             // looks again. The handle is tested because a process can end between being listed
             // and being opened.
             for (DWORD id : child_process_ids(file_name_of(launcher.paths.ffmpeg_path))) {
                 unique_handle tool(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, id));
                 BOOL in_job = FALSE;
                 if (tool && IsProcessInJob(tool.get(), tool_job(), &in_job) && in_job) return true;
             }
             return false;
         },
         [this, dialog]() {
             EXPECT_EQ(children_running(file_name_of(launcher.paths.ffmpeg_path)), 0);
             EXPECT_TRUE(listed_names(dialog, L"*.tmp").empty());
             EXPECT_EQ(read_bytes(dialog + L"\\b stall.wav"), "RIFF");
             EXPECT_EQ(read_bytes(dialog + L"\\d stall.wav"), "RIFF");
             // Without the marker an interrupted conversion is not recorded as finished.
             EXPECT_FALSE(file_exists(launcher.paths.convert_marker_path));
         }},
        {"copy", "[launcher]\r\nconvert_dialog=false\r\n",
         [this](game_data_source* source) {
             DeleteFileW(launcher.paths.gamedata_path.c_str());
             source->installed_app = installed.path();
             // 400 files of 256 KiB make 100 MiB, enough work for a stop to arrive before the end.
             // The 14 bytes added to the expected total are the text "installed data" in
             // gamedata.bin.
             const std::string block(256 * 1024, 'x');
             for (int i = 0; i < 400; ++i) {
                 ASSERT_TRUE(write_bytes(installed / (L"file" + std::to_wstring(i) + L".dat"), block));
             }
             ASSERT_TRUE(write_bytes(installed / L"gamedata.bin", "installed data"));
         },
         // As soon as the window hears the copy's total: a copy outruns a test that polls for files.
         [] { return g_progress.count(static_cast<int>(launch_phase::copying_game_data)) > 0; },
         [this]() {
             const std::vector<std::wstring> copied = listed_names(folder / L"gamefiles\\app\\", L"*.dat");
             EXPECT_LT(copied.size(), 400u) << "the copy ran to its end";
             // The total came from one walk before the copy.
             EXPECT_EQ(g_progress[static_cast<int>(launch_phase::copying_game_data)].total, 400u * 256 * 1024 + 14);
             // Stopped between files: every file there is whole.
             for (const std::wstring& name : copied) {
                 EXPECT_EQ(read_bytes(folder / (L"gamefiles\\app\\" + name)).size(), 256u * 1024) << utf8(name);
             }
             // 400 data files and gamedata.bin.
             EXPECT_EQ(listed_names(installed.path()).size(), 401u);  // the player's copy is untouched
         }},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(write_ini(r.ini));
        // Made anew for each row, so the installed folder named by the copy row cannot reach
        // another one.
        game_data_source source;
        ASSERT_NO_FATAL_FAILURE(r.prepare(&source));
        const std::size_t before = log.text().size();
        g_done = false;
        // Progress left from an earlier launch could make stop_now true before this one has
        // reached its stage, so the map is emptied before the job starts.
        g_progress.clear();
        // The test keeps its own share of the stop, because it has to set the event while the
        // worker is running. This is also why launch() is not used here: it makes a stop that the
        // test cannot reach.
        const std::shared_ptr<const job_stop> stop = make_job_stop();
        ASSERT_TRUE(stop);
        unique_handle thread;
        ASSERT_TRUE(start_job(launch_worker, make_launch_request(launcher, source, stop, new_reporter()), &thread));
        const ULONGLONG deadline = GetTickCount64() + 60000;
        bool stopped = false;
        MSG msg;
        while (!g_done && GetTickCount64() < deadline) {
            if (!stopped && r.stop_now()) {
                SetEvent(stop->event.get());
                stopped = true;
            }
            // Waits at most 5 ms, against 100 in launch(), so that stop_now is asked often enough
            // to catch a short stage before it is over.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
            while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        }
        // Checked before g_done because it explains more: a stage that ran to its end also
        // finishes the launch, and the later checks would then fail for reasons that mislead.
        ASSERT_TRUE(stopped) << "the stage ended before it could be stopped";
        ASSERT_TRUE(g_done) << "no WM_LAUNCHER_DONE";
        EXPECT_EQ(WaitForSingleObject(thread.get(), 5000), WAIT_OBJECT_0);
        const std::string run = log.text().substr(before);
        EXPECT_TRUE(ends_with(run, "\r\nLaunch cancelled by the user.\r\n")) << run;
        // Lines that belong to a stage finishing or to a later stage starting. "ERROR" is among
        // them because a stop by the player must not be reported as a failure.
        for (const char* later : {"ERROR", "innoextract succeeded.", "Installed files copied", "Marker written.",
                                  "Selected VideoMode", "Launching game..."}) {
            EXPECT_EQ(run.find(later), std::string::npos) << later << " in\n" << run;
        }
        r.check();
        // The folder is emptied by removing and creating it again, since the fixture keeps using
        // the same path for the next row.
        remove_tree(installed.path());
        CreateDirectoryW(installed.path().c_str(), nullptr);
    }
}

// The game under the launcher's debugger: a crash or a freeze leaves a
// minidump, its debug output joins its output, and what it handles itself
// stays its own.
namespace {

// The parts of a minidump a developer's debugger starts from, read with the
// format's own records.
struct dump_facts {
    // Set as the last step of read_dump. While it is false the other fields may be filled in part,
    // so a test has to check it first.
    bool whole = false;
    MINIDUMP_EXCEPTION exception{};
    bool has_exception = false;
    std::uint64_t first_module_base = 0;
    std::uint32_t first_module_size = 0;
    std::uint32_t threads = 0;
};

// Copies a record out of the bytes, or returns false and leaves *out alone when the record would
// run past the end. The copy avoids reading through a pointer that may not be aligned for T, which
// must be a plain record that can be filled byte by byte.
template <typename T>
bool read_at(const std::string& bytes, std::uint64_t offset, T* out) {
    if (offset + sizeof(T) > bytes.size()) return false;
    std::memcpy(out, bytes.data() + offset, sizeof(T));
    return true;
}

// Goes from the header to the stream directory and from there to the exception, module and thread
// streams, passing over other kinds. Positions in a minidump are offsets from the start of the
// file, so they index the bytes directly. A wrong signature or a record past the end returns early
// with whole still false.
dump_facts read_dump(const std::string& bytes) {
    dump_facts facts;
    MINIDUMP_HEADER header{};
    if (!read_at(bytes, 0, &header) || header.Signature != MINIDUMP_SIGNATURE) return facts;
    for (ULONG32 i = 0; i < header.NumberOfStreams; ++i) {
        MINIDUMP_DIRECTORY entry{};
        if (!read_at(bytes, header.StreamDirectoryRva + std::uint64_t{i} * sizeof entry, &entry)) return facts;
        const std::uint64_t at = entry.Location.Rva;
        if (entry.StreamType == ExceptionStream) {
            MINIDUMP_EXCEPTION_STREAM stream{};
            if (!read_at(bytes, at, &stream)) return facts;
            facts.exception = stream.ExceptionRecord;
            facts.has_exception = true;
        } else if (entry.StreamType == ModuleListStream) {
            ULONG32 count = 0;
            MINIDUMP_MODULE module{};
            // The list is a 32-bit count followed directly by its records. An empty list is
            // refused, because the checks need the first module to tell whether the crash address
            // lies in the game.
            if (!read_at(bytes, at, &count) || count == 0 || !read_at(bytes, at + sizeof count, &module)) return facts;
            facts.first_module_base = module.BaseOfImage;
            facts.first_module_size = module.SizeOfImage;
        } else if (entry.StreamType == ThreadListStream) {
            // The thread stream also begins with its count, and nothing more of it is needed.
            if (!read_at(bytes, at, &facts.threads)) return facts;
        }
    }
    facts.whole = true;
    return facts;
}

std::vector<std::wstring> dumps_in(const std::wstring& folder) { return listed_names(folder, L"*.dmp"); }
// Whether this Wine gives a debugger what the crash watch needs, asked of
// the system without the launcher: the loader's breakpoint (and with it the
// child's exceptions) and a minidump of the child. The 32-bit Wine under
// qemu-i386 reports the child's start, its DLLs and its end, but neither
// the breakpoint nor an exception, the child sees no debugger, and a
// minidump of it fails with ERROR_INVALID_PARAMETER.
bool debugger_sees_exceptions_here() {
    // The probe starts a process and writes a dump, so it runs once, at the first call, and its
    // answer is kept for the other tests of this process.
    static const bool seen = [] {
        const std::wstring game = env_path("QOR_TOOLS_DIR") + L"\\qord-stand-in.exe";
        // Built as a changeable string because CreateProcessW may write into the command line it
        // is given.
        std::wstring command = L"\"" + game + L"\"";
        unique_hfile nul(CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
        // The child gets NUL for its three standard streams, so its output does not mix with the
        // test's. The handle must be inheritable, and handles are passed on by the TRUE in the
        // call below.
        if (!nul || !SetHandleInformation(nul.get(), HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT)) return false;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = nul.get();
        PROCESS_INFORMATION info{};
        if (!CreateProcessW(game.c_str(), command.data(), nullptr, nullptr, TRUE, DEBUG_ONLY_THIS_PROCESS, nullptr,
                            nullptr, &startup, &info)) {
            return false;
        }
        unique_handle process(info.hProcess);
        unique_handle thread(info.hThread);
        bool breakpoint = false;
        bool dumped = false;
        for (;;) {
            DEBUG_EVENT event{};
            // Debug events go to the thread that created the process, so this loop has to run
            // right here. If nothing comes for 30 s the loop ends, and the answer is then made
            // from what was seen so far.
            if (!WaitForDebugEvent(&event, 30000)) break;
            DWORD status = DBG_CONTINUE;
            // The file handles that come with a process start and a DLL load belong to the
            // debugger, which has to close them. Left open, they would keep those files in use.
            if (event.dwDebugEventCode == CREATE_PROCESS_DEBUG_EVENT && event.u.CreateProcessInfo.hFile) {
                CloseHandle(event.u.CreateProcessInfo.hFile);
            } else if (event.dwDebugEventCode == LOAD_DLL_DEBUG_EVENT && event.u.LoadDll.hFile) {
                CloseHandle(event.u.LoadDll.hFile);
            } else if (event.dwDebugEventCode == EXCEPTION_DEBUG_EVENT) {
                // The first breakpoint comes from the loader and is swallowed by continuing. Any
                // other exception is passed back with DBG_EXCEPTION_NOT_HANDLED, so the child's
                // own handlers get their turn as they would without a debugger.
                if (event.u.Exception.ExceptionRecord.ExceptionCode == EXCEPTION_BREAKPOINT && !breakpoint) {
                    breakpoint = true;
                    const temp_dir dump_folder;
                    unique_hfile dump(CreateFileW((dump_folder / L"probe.dmp").c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                                  nullptr, CREATE_ALWAYS, 0, nullptr));
                    const auto write_dump =
                        system_function<decltype(&MiniDumpWriteDump)>(L"dbghelp.dll", "MiniDumpWriteDump");
                    dumped = dump && write_dump &&
                             write_dump(process.get(), info.dwProcessId, dump.get(), MiniDumpNormal, nullptr, nullptr,
                                        nullptr);
                } else {
                    status = DBG_EXCEPTION_NOT_HANDLED;
                }
            }
            // Each event must be continued, the exit event included, before the loop may end;
            // until then the child stays suspended.
            ContinueDebugEvent(event.dwProcessId, event.dwThreadId, status);
            if (event.dwDebugEventCode == EXIT_PROCESS_DEBUG_EVENT) break;
        }
        WaitForSingleObject(process.get(), 30000);
        return breakpoint && dumped;
    }();
    return seen;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in. Inside a
// helper it would leave the helper and the test would run on.
#define SKIP_WITHOUT_A_DEBUGGER_HERE()                                                                   \
    if (!debugger_sees_exceptions_here())                                                                \
    GTEST_SKIP() << "this Wine gives a debugger neither its child's exceptions nor a minidump of it (the " \
                    "32-bit Wine under qemu-i386 does not); the launcher then says so in a WARNING"


// Splits the 64-bit time into the two 32-bit halves of a FILETIME and changes the time of the last
// write alone. It returns nothing because the ASSERT macros need a void function.
void set_written(const std::wstring& path, std::uint64_t filetime) {
    unique_hfile file(CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(file) << GetLastError();
    FILETIME t{static_cast<DWORD>(filetime), static_cast<DWORD>(filetime >> 32)};
    ASSERT_TRUE(SetFileTime(file.get(), nullptr, nullptr, &t)) << GetLastError();
}

}  // namespace

TEST_F(LaunchWorker, ACrashLeavesADumpOfTheExceptionNamedInTheLogAndTheSixthRemovesTheOldest) {
    SKIP_WITHOUT_A_DEBUGGER_HERE();
    ASSERT_NO_FATAL_FAILURE(write_ini("[launcher]\r\nconvert_dialog=false\r\n[env]\r\nQOR_STANDIN_CRASH=1\r\n"));
    const std::wstring crashes = folder / L"crashes\\";
    ASSERT_TRUE(make_dirs(crashes));
    // Five dumps of earlier crashes, the oldest written first; a file that is no dump stays.
    for (int i = 1; i <= 5; ++i) {
        const std::wstring old = crashes + L"qord-20200101-00000" + std::to_wstring(i) + L".dmp";
        ASSERT_TRUE(write_bytes(old, "MDMP old"));
        // File times count in steps of 100 ns, so 10000000 sets the dumps one second apart. The
        // times rise with the numbers in the names, which makes number 1 the oldest by either
        // measure.
        set_written(old, 132223104000000000ull + static_cast<std::uint64_t>(i) * 10000000);
    }
    ASSERT_TRUE(write_bytes(crashes + L"notes.txt", "mine"));
    launch();

    const std::string view = utf8(g_view);
    EXPECT_NE(view.find("debugger: yes\n"), std::string::npos) << view;
    // The first group is the offset inside qord.exe, the second the name of the dump. Both are
    // used below to hold the dump against what the line told the player.
    const std::regex line_pattern(
        "The game crashed \\(access violation at qord\\.exe\\+0x([0-9a-f]+)\\)\\. "
        "A crash dump was saved: crashes\\\\(qord-[0-9]{8}-[0-9]{6}\\.dmp)\r\n");
    std::smatch line;
    ASSERT_TRUE(std::regex_search(view, line, line_pattern)) << view;
    // The game still ends of its exception, in the words of any crash.
    EXPECT_NE(view.find("Game exited (exit code 3221225477: crashed with an access violation, 0xC0000005)."),
              std::string::npos)
        << view;
    EXPECT_NE(read_bytes(folder / L"game-output.txt").find(line.str()), std::string::npos);

    const std::string name = line[2].str();
    const std::string dump = read_bytes(crashes + std::wstring(name.begin(), name.end()));
    ASSERT_EQ(dump.substr(0, 4), "MDMP");
    const dump_facts facts = read_dump(dump);
    ASSERT_TRUE(facts.whole);
    ASSERT_TRUE(facts.has_exception);
    EXPECT_EQ(facts.exception.ExceptionCode, 0xC0000005u);
    ASSERT_GE(facts.exception.NumberParameters, 2u);
    EXPECT_EQ(facts.exception.ExceptionInformation[0], 0u);  // a read
    EXPECT_EQ(facts.exception.ExceptionInformation[1], 0u);  // of address 0
    // The faulting instruction is in the game, where the line says.
    EXPECT_GE(facts.exception.ExceptionAddress, facts.first_module_base);
    EXPECT_LT(facts.exception.ExceptionAddress, facts.first_module_base + facts.first_module_size);
    // If the line says qord.exe+0x1a2b, the address in the dump minus the base of the game must be
    // 0x1a2b too. Comparing offsets keeps the check independent of where the game was loaded.
    EXPECT_EQ(facts.exception.ExceptionAddress - facts.first_module_base, std::stoull(line[1].str(), nullptr, 16));
    EXPECT_GE(facts.threads, 1u);

    // Five kept: the oldest went, with a line, and the player's file stayed.
    const std::vector<std::wstring> kept = dumps_in(crashes);
    // Five old dumps and the new one make six, so one has to go.
    EXPECT_EQ(kept.size(), 5u);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), L"qord-20200101-000001.dmp"), 0);
    EXPECT_EQ(std::count(kept.begin(), kept.end(), L"qord-20200101-000002.dmp"), 1);
    EXPECT_NE(view.find("Removed the oldest dump, crashes\\qord-20200101-000001.dmp."), std::string::npos) << view;
    EXPECT_TRUE(file_exists(crashes + L"notes.txt"));
    EXPECT_TRUE(listed_names(crashes, L"*.qor-part").empty());
}

// A dump that cannot be kept is a warning; the crash is named all the same
// and the game ends as it would.
TEST_F(LaunchWorker, ADumpThatCannotBeKeptIsAWarningBesideTheCrashLine) {
    SKIP_WITHOUT_A_DEBUGGER_HERE();
    struct row {
        const char* name;
        const char* crash;
        std::function<void()> prepare;
        // The beginning of the warning. For the dump that is too big just the first digit of its
        // size is fixed, since the exact size depends on the system.
        const char* warning;
    };
    // The order matters: the first row puts a file where the folder should be, and the second
    // deletes it so that the folder can be made and the size limit is what stops the dump.
    const row rows[] = {
        {"no folder", "1", [this] { ASSERT_TRUE(write_bytes(folder / L"crashes", "a file in its place")); },
         "WARNING: the crash dump could not be written: CreateDirectoryW "},
        {"too big", "deep", [this] { DeleteFileW((folder / L"crashes").c_str()); },
         "WARNING: the crash dump would take 8"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_NO_FATAL_FAILURE(write_ini(std::string("[launcher]\r\nconvert_dialog=false\r\n[env]\r\nQOR_STANDIN_QUIET=1\r\nQOR_STANDIN_CRASH=") +
                  r.crash + "\r\n"));
        r.prepare();
        // The view gathers text over all launches of a test, so it is emptied to keep the warning
        // of one row from answering for the next.
        g_view.clear();
        launch();
        const std::string view = utf8(g_view);
        const std::size_t warning = view.find(r.warning);
        EXPECT_NE(warning, std::string::npos) << view;
        // The line must end right after the full stop. With a saved dump a sentence about the file
        // would follow there, so the pattern also shows that none was promised.
        const std::regex alone("\r\nThe game crashed \\(access violation at qord\\.exe\\+0x[0-9a-f]+\\)\\.\r\n");
        EXPECT_TRUE(std::regex_search(view, alone)) << view;
        EXPECT_NE(view.find("Game exited (exit code 3221225477: crashed with an access violation, 0xC0000005)."),
                  std::string::npos)
            << view;
        // In the first row the name belongs to a file, so there is no folder to list.
        if (is_folder(folder / L"crashes")) {
            EXPECT_TRUE(listed_names(folder / L"crashes", L"*").empty());  // no dump and no part file
        }
    }
    // The view was emptied before the second row, so this looks at the dump that was too big.
    EXPECT_NE(utf8(g_view).find(" MiB, more than the 64 MiB kept; it was not kept.\r\n"), std::string::npos)
        << utf8(g_view);
}

TEST_F(LaunchWorker, HandledExceptionsLeaveNoDumpAndDebugOutputJoinsTheGamesOutput) {
    SKIP_WITHOUT_A_DEBUGGER_HERE();
    ASSERT_NO_FATAL_FAILURE(write_ini("[launcher]\r\nconvert_dialog=false\r\n[env]\r\nQOR_STANDIN_QUIET=1\r\nQOR_STANDIN_EXCEPTIONS=1000\r\n"
              "QOR_STANDIN_DEBUG_OUTPUT=1\r\n"));
    launch();
    const std::string view = utf8(g_view);
    EXPECT_NE(view.find("handled 1000 exceptions in "), std::string::npos) << view;
    EXPECT_NE(view.find("Game exited (exit code 0).\r\n"), std::string::npos) << view;
    EXPECT_TRUE(dumps_in(folder / L"crashes").empty());
    EXPECT_EQ(view.find("The game crashed"), std::string::npos) << view;
    const std::string out = read_bytes(folder / L"game-output.txt");
    // Each line of debug output gets its own mark and a CR LF, even where the game sent no line
    // break, and the wide text arrives as UTF-8.
    for (const char* debug_line : {"[debug] stand-in debug: one line\r\n", "[debug] stand-in debug: two a\r\n",
                                   "[debug] stand-in debug: two b\r\n", "[debug] stand-in debug: no line break\r\n",
                                   "[debug] stand-in debug: wide \xC3\xA9\r\n"}) {
        EXPECT_NE(out.find(debug_line), std::string::npos) << debug_line << " in\n" << out;
    }
    // Debug output and standard output reach the launcher by different ways. The debug line was
    // sent first, so it must also stand first in the file.
    EXPECT_LT(out.find("[debug] stand-in debug: one line"), out.find("debug output written"));
}

TEST_F(LaunchWorker, WithoutCrashDumpsTheGameRunsUndebugged) {
    // The game still raises and handles exceptions here, which shows that it does so by itself and
    // not with the help of a debugger.
    ASSERT_NO_FATAL_FAILURE(write_ini("[launcher]\r\nconvert_dialog=false\r\ncrash_dumps=0\r\n[env]\r\nQOR_STANDIN_EXCEPTIONS=10\r\n"));
    launch();
    const std::string view = utf8(g_view);
    EXPECT_NE(view.find("Crash dumps: off (crash_dumps=0)"), std::string::npos) << view;
    EXPECT_NE(view.find("debugger: no\n"), std::string::npos) << view;
    EXPECT_NE(view.find("handled 10 exceptions in "), std::string::npos) << view;
    EXPECT_NE(view.find("Game exited (exit code 0).\r\n"), std::string::npos) << view;
}

// A real freeze: the stand-in's window stops answering for 19 s.
TEST_F(LaunchWorker, AFreezeOf15SecondsLeavesOneFreezeDumpAndTheGameRunsOn) {
    SKIP_WITHOUT_A_DEBUGGER_HERE();
    // 19 s is longer than the 15 s that count as a freeze, with room for the time between two
    // looks, and it ends by itself so that the game can be seen to go on.
    ASSERT_NO_FATAL_FAILURE(write_ini("[launcher]\r\nconvert_dialog=false\r\n[env]\r\nQOR_STANDIN_QUIET=1\r\nQOR_STANDIN_HANG_MS=19000\r\n"));
    launch();
    const std::string view = utf8(g_view);
    const std::regex line_pattern("The game has not answered for 15 s\\. A freeze dump was saved: "
                                  "crashes\\\\(qord-[0-9]{8}-[0-9]{6}-hang\\.dmp)\r\n");
    std::smatch line;
    ASSERT_TRUE(std::regex_search(view, line, line_pattern)) << view;
    // The search goes on one character after the start of the first line, so it finds a second
    // report if the same freeze was told twice.
    EXPECT_EQ(view.find("The game has not answered", line.position() + 1), std::string::npos) << view;
    const std::vector<std::wstring> dumps = dumps_in(folder / L"crashes");
    ASSERT_EQ(dumps.size(), 1u);
    const dump_facts facts = read_dump(read_bytes(folder / (L"crashes\\" + dumps[0])));
    EXPECT_TRUE(facts.whole);
    // Nothing was raised in a freeze, so its dump has no exception stream, unlike the dump of a
    // crash.
    EXPECT_FALSE(facts.has_exception);
    // The game was not ended: it answered again and ended of itself.
    EXPECT_NE(view.find("answering again"), std::string::npos) << view;
    EXPECT_NE(view.find("Game exited (exit code 0).\r\n"), std::string::npos) << view;
}
