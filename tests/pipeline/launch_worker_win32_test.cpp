// Whole launches on the worker thread, with a plain window standing in for
// the main window (a status line) and the stand-in game.
#include "pipeline/launch_worker_win32.h"

#include <cstring>

#include <gtest/gtest.h>

#include "config/startup_win32.h"
#include "common/unique_handle.h"
#include "logging/log_sink.h"
#include "pipeline/display_mode_win32.h"
#include "support/log_capture_win32.h"

namespace {

std::wstring g_view;  // what the test window's "log view" received
bool g_done = false;
int g_last_phase = -1;  // the last phase the launch reported

LRESULT CALLBACK test_window_proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_LAUNCHER_LOG) {
        log_clear_pending_flag();
        wchar_t buffer[8193];
        const std::size_t n = log_take_pending(buffer, 8193);
        g_view.append(buffer, n);
        log_rearm_if_pending(window);
        return 0;
    }
    if (message == WM_LAUNCHER_STATUS) {
        g_last_phase = static_cast<int>(wparam);
        return 0;
    }
    if (message == WM_LAUNCHER_DONE) {
        g_done = true;
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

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
        ASSERT_TRUE(CopyFileW((env_path("QOR_TOOLS_DIR") + L"\\qord-stand-in.exe").c_str(), (dir + L"qord.exe").c_str(),
                              FALSE));
        ASSERT_TRUE(write_bytes(dir + L"qor.cfg", "VideoMode = 640 480 16\r\nFullscreen = 0\r\n"));
        CreateDirectoryW((dir + L"gamefiles").c_str(), nullptr);
        CreateDirectoryW((dir + L"gamefiles\\app").c_str(), nullptr);
        ASSERT_TRUE(write_bytes(dir + L"gamefiles\\app\\gamedata.bin", "data"));
        write_ini("[launcher]\r\nconvert_dialog=false\r\n[ui.env]\r\n"
                  "QOR_T_SPEED=type=int; default=3\r\n[env]\r\nQOR_STANDIN_SHOW=QOR_T_SPEED;QOR_T_EMPTY\r\n"
                  "QOR_T_EMPTY=\r\nQOR_GAMEPAD_INI=mine.ini\r\nQOR_T_SPEED=9\r\n");

        WNDCLASSW wc{};
        wc.lpfnWndProc = test_window_proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QorWorkerTestWindow";
        RegisterClassW(&wc);
        window = CreateWindowExW(0, wc.lpszClassName, L"test", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                                 wc.hInstance, nullptr);
        set_log_window(window);
        g_view.clear();
    }
    void TearDown() override {
        set_log_window(nullptr);
        DestroyWindow(window);
        set_display_api(nullptr);
    }

    void write_ini(const std::string& text) {
        ASSERT_TRUE(write_bytes(folder / L"launch-qor-decomp.ini", text));
        ASSERT_EQ(load_launcher_state(folder.path(), &launcher), startup_failure::none);
        launcher.paths.log_path = log.path();
    }

    // Runs one launch and pumps messages until the worker reports its end.
    void launch() {
        g_done = false;
        g_last_phase = -1;
        ASSERT_TRUE(start_launch_worker(make_launch_request(launcher, game_data_source{}, window)));
        const ULONGLONG deadline = GetTickCount64() + 60000;
        MSG msg;
        while (!g_done && GetTickCount64() < deadline) {
            if (MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT) == WAIT_OBJECT_0) {
                while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
            }
        }
        ASSERT_TRUE(g_done) << "no WM_LAUNCHER_DONE";
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
        EXPECT_FALSE(launch_worker_running());
    }

    launcher_state launcher;
    log_capture log;
    temp_dir folder;
    HWND window = nullptr;
};

}  // namespace

TEST_F(LaunchWorker, AGoodRunStartsTheGameAndPutsEverythingBack) {
    SetEnvironmentVariableW(L"QOR_T_SPEED", L"outer");
    SetEnvironmentVariableW(L"QOR_T_EMPTY", nullptr);
    launcher.env.specs[0].value = L"5";  // as the user typed it into the panel
    launch();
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
    EXPECT_NE(view.find("show: QOR_T_SPEED=5\n"), std::string::npos) << view;  // the panel's value wins
    EXPECT_NE(view.find("show: QOR_T_EMPTY=\n"), std::string::npos) << view;
    EXPECT_NE(view.find("env: QOR_GAMEPAD_INI=" + utf8(folder / L"qor.gptk2.ini")), std::string::npos) << view;
    EXPECT_NE(view.find("env: QOR_FORCE_INTRO_AT_START=1"), std::string::npos) << view;
    EXPECT_NE(view.find("cfg: Fullscreen = 1"), std::string::npos) << view;
    EXPECT_NE(view.find("Game exited (exit code 0).\r\n"), std::string::npos) << view;

    wchar_t value[64] = {};
    EXPECT_EQ(GetEnvironmentVariableW(L"QOR_T_SPEED", value, 64), 5u);
    EXPECT_STREQ(value, L"outer");
    EXPECT_EQ(GetEnvironmentVariableW(L"QOR_T_EMPTY", value, 64), 0u);
    EXPECT_EQ(GetEnvironmentVariableW(L"QOR_FORCE_INTRO_AT_START", value, 64), 0u);
    EXPECT_EQ(g_last_phase, static_cast<int>(launch_phase::game_exited));
    // The settings were saved at the start: the panel's value went into [env].
    EXPECT_NE(read_bytes(folder / L"launch-qor-decomp.ini").find("QOR_T_SPEED=5\r\n"), std::string::npos);
    EXPECT_NE(read_bytes(folder / L"launch-qor-decomp.ini").find("system_resolution=native\r\n"), std::string::npos);
}

TEST_F(LaunchWorker, IntroIsForcedOnceAndANonZeroExitStillEndsWell) {
    write_ini("[launcher]\r\nconvert_dialog=false\r\n[env]\r\nQOR_STANDIN_EXIT_CODE=3\r\nQOR_STANDIN_TAIL=no newline\r\n");
    launch();
    launch();
    const std::string file = log.text();
    const std::size_t first = file.find("QOR_FORCE_INTRO_AT_START: 1\r\nIntro marker missing; enabling "
                                        "QOR_FORCE_INTRO_AT_START.\r\nWrote intro marker file.\r\n");
    const std::size_t second =
        file.find("QOR_FORCE_INTRO_AT_START: 0\r\nIntro marker exists; disabling QOR_FORCE_INTRO_AT_START.\r\n");
    EXPECT_NE(first, std::string::npos) << file;
    EXPECT_NE(second, std::string::npos) << file;
    EXPECT_LT(first, second);
    EXPECT_EQ(read_bytes(folder / L"gamefiles\\app\\played_intro.txt"), "intro handled\n");
    // The exit line is logged as soon as the game ends, while the reader may
    // still hold the game's last output: either may come first, but nothing is
    // added to the unfinished line.
    const std::string view = utf8(g_view);
    EXPECT_NE(view.find("Game exited (exit code 3).\r\n"), std::string::npos) << view;
    EXPECT_NE(view.find("no newline"), std::string::npos) << view;
    EXPECT_EQ(view.find("no newline\r\n"), std::string::npos) << view;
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
BOOL fake_current(DEVMODEW* m) {
    *m = fake_current_mode;
    return TRUE;
}
BOOL fake_mode(DWORD i, DEVMODEW* m) {
    if (i > 1) return FALSE;
    *m = i == 0 ? make_mode(1920, 1080) : make_mode(1280, 720);
    return TRUE;
}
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
        void (*break_it)(const std::wstring& dir);
        const char* lines;
        bool restored;
    };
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
        temp_dir dir;
        ASSERT_TRUE(CopyFileW((folder / L"qord.exe").c_str(), (dir / L"qord.exe").c_str(), FALSE));
        ASSERT_TRUE(CopyFileW((folder / L"qor.cfg").c_str(), (dir / L"qor.cfg").c_str(), FALSE));
        CreateDirectoryW((dir / L"gamefiles").c_str(), nullptr);
        CreateDirectoryW((dir / L"gamefiles\\app").c_str(), nullptr);
        ASSERT_TRUE(write_bytes(dir / L"gamefiles\\app\\gamedata.bin", "data"));
        r.break_it(dir.path());
        launcher.paths.launcher_dir = dir.path();
        derive_paths(launcher.config, &launcher.paths);
        launcher.paths.log_path = log.path();
        launcher.config.system_resolution = std::wstring(r.resolution, r.resolution + std::strlen(r.resolution));
        fake_current_mode = make_mode(1920, 1080);
        fake_changes = 0;

        const std::size_t before = log.text().size();
        launch();
        const std::string run = log.text().substr(before);
        EXPECT_NE(run.find(r.lines), std::string::npos) << r.name << "\n" << run;
        EXPECT_EQ(run.find("Game process finished"), std::string::npos) << r.name;
        EXPECT_EQ(run.find("Restoring system resolution") != std::string::npos, r.restored) << r.name;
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
    unique_hfile holder(CreateFileW(cfg.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    launch();
    const std::string file = log.text();
    EXPECT_NE(file.find("Changing system resolution: 1920x1080 -> 1280x720\r\nSelected VideoMode: 1024x576x16 "
                        "(desktop=1280x720)\r\n"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("ERROR: failed to patch qor.cfg.\r\nRestoring system resolution: 1920x1080\r\n"),
              std::string::npos)
        << file;
    EXPECT_EQ(fake_current_mode.dmPelsWidth, 1920u);
}

TEST_F(LaunchWorker, UnsavableSettingsAreAWarningAndTheGameStillStarts) {
    unique_hfile holder(CreateFileW((folder / L"launch-qor-decomp.ini").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(holder);
    launch();
    const std::string file = log.text();
    EXPECT_NE(file.find("WARNING: Failed to save launch-qor-decomp.ini (continuing).\r\n"), std::string::npos);
    EXPECT_NE(file.find("Game process finished; launcher ready.\r\n"), std::string::npos) << file;
}
