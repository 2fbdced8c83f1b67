// The real launcher in a temporary launcher folder, driven from outside by
// the driver program, as the demo drives it.
#include <windows.h>

#include <aclapi.h>

#include <cstdint>
#include <cwchar>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "common/text_codec.h"
#include "support/links_win32.h"
#include "support/process_win32.h"
#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"
#include "support/wine_unix_win32.h"
#include "app/single_instance_win32.h"
#include "app/user_only_security_win32.h"
#include "ui/main_window_state_win32.h"
#include "lang/ui_language_win32.h"

namespace {

const std::string settings =
    "; the player's own comment\r\n"
    "[launcher]\r\nconvert_dialog=false\r\n"
    "[ui.env]\r\nQOR_T_VOLUME=type=int; label=Volume; min=0; max=100; default=80\r\n"
    "[env]\r\nQOR_STANDIN_SHOW=QOR_T_VOLUME\r\nQOR_T_VOLUME=250\r\n";

class LauncherProcess : public ::testing::Test {
protected:
    void SetUp() override {
        const std::wstring tools = env_path("QOR_TOOLS_DIR");
        exe = folder / L"launch-qor-decomp.exe";
        ASSERT_TRUE(system_made(CopyFileW(env_path("QOR_LAUNCHER_EXE").c_str(), exe.c_str(), FALSE), "CopyFileW"));
        ASSERT_TRUE(system_made(
            CopyFileW((tools + L"\\qord-stand-in.exe").c_str(), (folder / L"qord.exe").c_str(), FALSE), "CopyFileW"));
        driver = tools + L"\\qor-driver.exe";
        ASSERT_TRUE(write_bytes(folder / L"launch-qor-decomp.ini", settings));
        ASSERT_TRUE(write_bytes(folder / L"qor.cfg", "VideoMode = 640 480 16\r\nFullscreen = 1\r\n"));
        CreateDirectoryW((folder / L"gamefiles").c_str(), nullptr);
        CreateDirectoryW((folder / L"gamefiles\\app").c_str(), nullptr);
        ASSERT_TRUE(write_bytes(folder / L"gamefiles\\app\\gamedata.bin", "data"));
    }

    // Runs the driver with a command and returns its exit code.
    DWORD drive(const wchar_t* command) {
        child_process child;
        EXPECT_TRUE(start_process(driver, command, folder.path(), &child));
        DWORD code = 99;
        EXPECT_TRUE(wait_exit(child, 120000, &code)) << "the driver did not finish";
        return code;
    }

    std::string log() const { return read_bytes(folder / L"log.txt"); }

    // Starts the launcher, presses Launch from outside, closes the window;
    // the launcher's exit code.
    void launch_and_close(DWORD* code) {
        child_process launcher;
        ASSERT_TRUE(start_process(exe, L"", folder.path(), &launcher));
        ASSERT_TRUE(wait_for_window(launcher.pid, L"QorLauncherWnd", 30000));
        EXPECT_EQ(drive(L"launch"), 0u);
        EXPECT_EQ(drive(L"close"), 0u);
        ASSERT_TRUE(wait_exit(launcher, 30000, code));
    }

    temp_dir folder;
    std::wstring exe;
    std::wstring driver;
};

// The line the launcher starts with under Wine, from ntdll's own answers;
// empty on Windows.
std::string wine_line() {
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    const auto version = reinterpret_cast<const char* (*)()>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_version")));
    const auto host = reinterpret_cast<void (*)(const char**, const char**)>(
        reinterpret_cast<void*>(GetProcAddress(ntdll, "wine_get_host_version")));
    if (!version || !host) return {};
    const char* system = nullptr;
    const char* release = nullptr;
    host(&system, &release);
    return std::string("Running under Wine ") + version() + " on " + system + " " + release + ".\r\n";
}

// The line that names the window's language: the launcher's Windows
// language is this process's.
std::string language_line(std::wstring_view setting = L"auto") {
    return utf16_to_utf8(find_window_language(setting).log_line) + "\r\n";
}

// Each line appears, in this order.
void expect_in_order(const std::string& text, std::initializer_list<const char*> lines) {
    std::size_t at = 0;
    for (const char* line : lines) {
        const std::size_t found = text.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << " missing or out of order in:\n" << text;
        if (found != std::string::npos) at = found;
    }
}

}  // namespace

// A close, or Cancel (the Launch button reads it while the search runs),
// while the search for the game's data waits on a slow innoextract (reading
// a setup's headers) ends the search at once: the stop reaches the search
// and the innoextract it runs, and the source window never opens. A close
// then ends the launcher; Cancel leaves it ready for another Launch.
TEST_F(LauncherProcess, ACloseOrCancelDuringTheSearchStopsItAtOnceAndOpensNoWindow) {
    ASSERT_TRUE(system_made(DeleteFileW((folder / L"gamefiles\\app\\gamedata.bin").c_str()), "DeleteFileW"));
    CreateDirectoryW((folder / L"utils").c_str(), nullptr);
    // The tool is named for the machine the launcher sees: the 64-bit tests
    // run on a 64-bit Windows, the 32-bit ones in a 32-bit Windows.
    const wchar_t* const tool = sizeof(void*) == 8 ? L"utils\\innoextract.x86_64.exe" : L"utils\\innoextract.x86.exe";
    ASSERT_TRUE(system_made(CopyFileW((env_path("QOR_TOOLS_DIR") + L"\\innoextract-stand-in.exe").c_str(),
                                      (folder / tool).c_str(), FALSE), "CopyFileW"));
    ASSERT_TRUE(write_bytes(folder / L"setup_qor_1.0.exe",
                            "QOR STAND-IN SETUP\nstallheaders\t60000\nfile\tapp\\gamedata.bin\tdata\n"));
    struct row {
        const char* what;
        bool close;  // else Cancel
    };
    for (const row r : {row{"close", true}, row{"Cancel", false}}) {
        SCOPED_TRACE(r.what);
        DeleteFileW((folder / L"log.txt").c_str());
        child_process launcher;
        ASSERT_TRUE(start_process(exe, L"", folder.path(), &launcher));
        HWND window = wait_for_window(launcher.pid, L"QorLauncherWnd", 30000);
        ASSERT_TRUE(window);
        const HWND button = GetDlgItem(window, IDC_LAUNCH);
        PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_LAUNCH, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        const ULONGLONG started = GetTickCount64();
        while (log().find("Looking for the game data...") == std::string::npos && GetTickCount64() - started < 30000) {
            Sleep(20);
        }
        ASSERT_NE(log().find("Looking for the game data..."), std::string::npos) << log();
        // By then innoextract has long been started and sleeps in the setup's headers.
        Sleep(1500);
        EXPECT_EQ(window_text(button), L"C&ancel");
        EXPECT_TRUE(IsWindowEnabled(button));
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDC_VERIFY)));
        EXPECT_EQ(window_text(GetDlgItem(window, IDC_STATUS)), L"Working...");

        // The launcher has ended its work when it logs that the launch was
        // cancelled, right before its window goes. Wine then takes about 2 s
        // more to end any program that had a window (a bare window program
        // measured 2.0 s from WM_CLOSE to its end here), which the process's
        // end is allowed on top.
        const ULONGLONG stopped_at = GetTickCount64();
        if (r.close) {
            PostMessageW(window, WM_CLOSE, 0, 0);
        } else {
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_LAUNCH, BN_CLICKED), reinterpret_cast<LPARAM>(button));
        }
        bool source_window = false;
        ULONGLONG cancelled_after = 0;
        // After Cancel the launcher stays: a second beyond the line shows no window opening late.
        while (WaitForSingleObject(launcher.process.get(), 10) == WAIT_TIMEOUT && GetTickCount64() - stopped_at < 10000 &&
               (r.close || !cancelled_after || GetTickCount64() - stopped_at < cancelled_after + 1000)) {
            if (HWND other = FindWindowW(L"QorSourceChoiceWnd", nullptr)) {
                DWORD pid = 0;
                GetWindowThreadProcessId(other, &pid);
                source_window |= pid == launcher.pid;
            }
            if (!cancelled_after && log().find("Launch cancelled.") != std::string::npos) {
                cancelled_after = GetTickCount64() - stopped_at;
            }
        }
        EXPECT_GT(cancelled_after, 0u) << log();
        EXPECT_LE(cancelled_after, 1000u) << log();
        EXPECT_FALSE(source_window);
        if (!r.close) {
            EXPECT_EQ(window_text(button), L"&Launch");
            EXPECT_EQ(window_text(GetDlgItem(window, IDC_STATUS)), L"Ready");
            expect_in_order(log(), {"Launch button clicked.\r\n", "Looking for the game data...\r\n",
                                    "Cancel button clicked.\r\n", "The search for the game data was stopped.\r\n",
                                    "Launch cancelled.\r\n"});
            EXPECT_EQ(drive(L"close"), 0u);
        }
        const ULONGLONG ended_after = GetTickCount64() - stopped_at;
        DWORD code = 99;
        ASSERT_TRUE(wait_exit(launcher, 30000, &code)) << log();
        if (r.close) {
            EXPECT_LE(ended_after, 2000u + 2000u) << log();
            expect_in_order(log(), {"Launch button clicked.\r\n", "Looking for the game data...\r\n",
                                    "The search for the game data was stopped.\r\n", "Launch cancelled.\r\n"});
        }
        EXPECT_EQ(code, 0u);
    }
}

TEST_F(LauncherProcess, LaunchFromOutsideRunsTheGameAndReturnsToReady) {
    child_process launcher;
    ASSERT_TRUE(start_process(exe, L"", folder.path(), &launcher));
    HWND window = wait_for_window(launcher.pid, L"QorLauncherWnd", 30000);
    ASSERT_TRUE(window);
    EXPECT_EQ(window_text(window), L"Qor-Decomp Launcher");

    EXPECT_EQ(drive(L"launch"), 0u);
    EXPECT_EQ(window_text(GetDlgItem(window, IDC_STATUS)), L"Ready");

    EXPECT_EQ(drive(L"close"), 0u);
    DWORD code = 99;
    ASSERT_TRUE(wait_exit(launcher, 30000, &code));
    EXPECT_EQ(code, 0u);

    expect_in_order(log(), {"Launcher started.\r\n", "Launch button clicked.\r\n", "Worker thread created successfully.\r\n",
                            "Worker thread started.\r\n", "Game process finished; launcher ready.\r\n"});
    // The launch saved the rows, normalised, and the resolution; nothing else changed.
    EXPECT_EQ(read_bytes(folder / L"launch-qor-decomp.ini"),
              "; the player's own comment\r\n"
              "[launcher]\r\nconvert_dialog=false\r\nsystem_resolution=native\r\n"
              "[ui.env]\r\nQOR_T_VOLUME=type=int; label=Volume; min=0; max=100; default=80\r\n"
              "[env]\r\nQOR_STANDIN_SHOW=QOR_T_VOLUME\r\nQOR_T_VOLUME=100\r\n");
}

// Junk in every private message, posted from a third process, leaves the
// launcher running and as it was: Ready, and Launch still launches.
TEST_F(LauncherProcess, JunkPrivateMessagesFromAnotherProcessLeaveItRunning) {
    child_process launcher;
    ASSERT_TRUE(start_process(exe, L"", folder.path(), &launcher));
    HWND window = wait_for_window(launcher.pid, L"QorLauncherWnd", 30000);
    ASSERT_TRUE(window);
    wchar_t hex[32];
    swprintf(hex, 32, L"%llx", static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(window)));
    child_process junk;
    ASSERT_TRUE(start_process(env_path("QOR_TOOLS_DIR") + L"\\qor-post-junk.exe", hex, folder.path(), &junk));
    DWORD code = 99;
    ASSERT_TRUE(wait_exit(junk, 30000, &code));
    ASSERT_EQ(code, 0u) << "the window was not there";

    EXPECT_EQ(window_text(GetDlgItem(window, IDC_STATUS)), L"Ready");
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(window, IDC_LAUNCH)));
    EXPECT_EQ(drive(L"launch"), 0u);
    EXPECT_EQ(drive(L"close"), 0u);
    ASSERT_TRUE(wait_exit(launcher, 30000, &code));
    EXPECT_EQ(code, 0u) << "the launcher did not end as it should";
    const std::string text = log();
    EXPECT_EQ(text.find("Launch button clicked."), text.rfind("Launch button clicked.")) << "the junk launched:\n"
                                                                                         << text;
    expect_in_order(text, {"Launcher started.\r\n", "Launch button clicked.\r\n",
                           "Game process finished; launcher ready.\r\n"});
}

// The setting wins over Windows' language; the log stays English for the
// bug reports, and names the window's language once.
TEST_F(LauncherProcess, SpeaksTheLanguageTheSettingNames) {
    std::string german = settings;
    german.replace(german.find("[launcher]\r\n") + 12, 0, "language=de\r\n");
    ASSERT_TRUE(write_bytes(folder / L"launch-qor-decomp.ini", german));
    child_process launcher;
    ASSERT_TRUE(start_process(exe, L"", folder.path(), &launcher));
    HWND window = wait_for_window(launcher.pid, L"QorLauncherWnd", 30000);
    ASSERT_TRUE(window);
    EXPECT_EQ(window_text(GetDlgItem(window, IDC_STATUS)), L"Bereit");
    EXPECT_EQ(window_text(GetDlgItem(window, IDC_LAUNCH)), L"S&tarten");
    EXPECT_EQ(drive(L"close"), 0u);
    DWORD code = 99;
    ASSERT_TRUE(wait_exit(launcher, 30000, &code));
    EXPECT_EQ(log(), "Launcher started.\r\n" + language_line(L"de") + wine_line());
    EXPECT_NE(log().find("Window language: de (setting \"de\", Windows "), std::string::npos);
}

TEST_F(LauncherProcess, StartsReadyAndClosesWithExitCode0WithoutSaving) {
    child_process launcher;
    ASSERT_TRUE(start_process(exe, L"", folder.path(), &launcher));
    HWND window = wait_for_window(launcher.pid, L"QorLauncherWnd", 30000);
    ASSERT_TRUE(window);
    EXPECT_EQ(window_text(GetDlgItem(window, IDC_STATUS)), L"Ready");
    EXPECT_EQ(drive(L"close"), 0u);
    DWORD code = 99;
    ASSERT_TRUE(wait_exit(launcher, 30000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(read_bytes(folder / L"launch-qor-decomp.ini"), settings);
    // The tests run under Wine, which the launcher names once.
    ASSERT_FALSE(wine_line().empty());
    EXPECT_EQ(log(), "Launcher started.\r\n" + language_line() + wine_line());
}

// What the schema put right is named once each, before "Launcher started.";
// the list shows the default in place of a word it does not offer, and the
// launch stores and passes the default.
TEST_F(LauncherProcess, ARowTheSchemaPutRightIsNamedOnceAndShowsItsDefault) {
    ASSERT_TRUE(write_bytes(folder / L"launch-qor-decomp.ini",
                            "[launcher]\r\nconvert_dialog=false\r\n"
                            "[ui.env]\r\nQOR_T_Q=type=choice; choices=low|mid|high; default=mid\r\n"
                            "QOR_T_TYPO=type=choise; label=Typo\r\n"
                            "[env]\r\nQOR_STANDIN_SHOW=QOR_T_Q\r\nQOR_T_Q=ultra\r\n"));
    DWORD code = 99;
    ASSERT_NO_FATAL_FAILURE(launch_and_close(&code));
    const std::string text = log();
    const std::string ultra = "WARNING: QOR_T_Q=ultra in [env] of launch-qor-decomp.ini is not one of low|mid|high; "
                              "shown as \"mid\".\r\n";
    const std::string typo =
        "WARNING: QOR_T_TYPO in [ui.env] of launch-qor-decomp.ini has the unknown type \"choise\"; shown as text.\r\n";
    expect_in_order(text, {ultra.c_str(), typo.c_str(), "Launcher started.\r\n"});
    EXPECT_NE(read_bytes(folder / L"game-output.txt").find("show: QOR_T_Q=mid"), std::string::npos);
    EXPECT_EQ(text.find(ultra), text.rfind(ultra));
    EXPECT_EQ(text.find(typo), text.rfind(typo));
    EXPECT_NE(read_bytes(folder / L"launch-qor-decomp.ini").find("QOR_T_Q=mid\r\n"), std::string::npos);
}

// As Steam starts a non-Steam game whose launch options hold --launch, after
// a crash that left a damaged display record behind.
TEST_F(LauncherProcess, LaunchFromAShortcutEndsWithTheGamesExitCode) {
    ASSERT_TRUE(write_bytes(folder / L"launch-qor-decomp.ini",
                            "[launcher]\r\nconvert_dialog=false\r\n[env]\r\nQOR_STANDIN_EXIT_CODE=7\r\n"));
    ASSERT_TRUE(write_bytes(folder / L"display-restore.txt", "qor display restore 1\nwidth=1920\n"));
    child_process launcher;
    ASSERT_TRUE(start_process(exe, L"--launch \"%command%\" -silent", folder.path(), &launcher));
    DWORD code = 99;
    ASSERT_TRUE(wait_exit(launcher, 60000, &code)) << "the launcher stayed open:\n" << log();
    EXPECT_EQ(code, 7u);

    const std::string text = log();
    expect_in_order(text, {"Launcher started.\r\n", "WARNING: the display record ", " is not valid; deleted it and "
                           "switched nothing.\r\n",
                           "Ignored 2 command-line arguments the launcher does not know.\r\n",
                           "Launch asked for on the command line (--launch).\r\n", "Launch button clicked.\r\n",
                           "Game process finished; launcher ready.\r\n"});
    EXPECT_EQ(text.find("Ignored 2 command-line"), text.rfind("Ignored 2 command-line")) << "logged more than once";
    EXPECT_EQ(text.find("-silent"), std::string::npos) << "an argument was named";
    EXPECT_FALSE(file_exists(folder / L"display-restore.txt"));
}

TEST_F(LauncherProcess, AShortcutLaunchThatFailsBeforeTheGameLeavesTheWindowOpenAndEndsWith1) {
    ASSERT_TRUE(system_made(DeleteFileW((folder / L"qord.exe").c_str()), "DeleteFileW"));
    child_process launcher;
    ASSERT_TRUE(start_process(exe, L"/LAUNCH", folder.path(), &launcher));
    HWND window = wait_for_window(launcher.pid, L"QorLauncherWnd", 30000);
    ASSERT_TRUE(window);
    HWND launch_button = GetDlgItem(window, IDC_LAUNCH);
    // Launch comes back when the launch has ended.
    const ULONGLONG deadline = GetTickCount64() + 30000;
    while ((log().find("ERROR: no game binary found") == std::string::npos || !IsWindowEnabled(launch_button)) &&
           GetTickCount64() < deadline) {
        Sleep(50);
    }
    ASSERT_NE(log().find("ERROR: no game binary found (qord.<arch>.exe or qord.exe).\r\n"), std::string::npos) << log();
    ASSERT_TRUE(IsWindowEnabled(launch_button));
    // The reason can be read: the window stays until the player closes it.
    EXPECT_EQ(WaitForSingleObject(launcher.process.get(), 1500), static_cast<DWORD>(WAIT_TIMEOUT));
    EXPECT_TRUE(IsWindowVisible(window));
    PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD code = 99;
    ASSERT_TRUE(wait_exit(launcher, 30000, &code));
    EXPECT_EQ(code, 1u);
}

TEST_F(LauncherProcess, AProgramTheGameLeftHoldingItsOutputDoesNotKeepTheClosedLauncherAlive) {
    // The game starts a crash reporter of sorts that keeps the game's output
    // open for 30 s after the game has ended.
    ASSERT_TRUE(write_bytes(folder / L"launch-qor-decomp.ini",
                            "[launcher]\r\nconvert_dialog=false\r\n[env]\r\nQOR_STANDIN_GRANDCHILD_MS=30000\r\n"));
    child_process launcher;
    ASSERT_TRUE(start_process(exe, L"", folder.path(), &launcher));
    HWND window = wait_for_window(launcher.pid, L"QorLauncherWnd", 30000);
    ASSERT_TRUE(window);
    ASSERT_EQ(drive(L"launch"), 0u);

    std::wstring view;
    const ULONGLONG shown_by = GetTickCount64() + 10000;
    while ((view = window_text(GetDlgItem(window, IDC_LOG))).find(L"grandchild pid=") == std::wstring::npos &&
           GetTickCount64() < shown_by) {
        Sleep(50);
    }
    const std::size_t at = view.find(L"grandchild pid=");
    ASSERT_NE(at, std::wstring::npos) << view;
    unique_handle grandchild(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, std::stoul(view.substr(at + 15))));
    ASSERT_TRUE(grandchild);

    EXPECT_EQ(drive(L"close"), 0u);  // returns once the window has gone
    const ULONGLONG closed = GetTickCount64();
    DWORD code = 99;
    EXPECT_TRUE(wait_exit(launcher, 30000, &code));
    // The grandchild still has more than 25 s to go.
    const ULONGLONG stayed = GetTickCount64() - closed;
    EXPECT_LT(stayed, 3000u) << "the launcher stayed " << stayed << " ms after its window had gone";
    EXPECT_EQ(code, 0u);
    // The player's program is left alone.
    EXPECT_EQ(WaitForSingleObject(grandchild.get(), 0), static_cast<DWORD>(WAIT_TIMEOUT));
    TerminateProcess(grandchild.get(), 0xDEAD);
    WaitForSingleObject(grandchild.get(), 5000);
}

namespace {

bool poll_until(const std::function<bool()>& done, DWORD timeout_ms) {
    const ULONGLONG deadline = GetTickCount64() + timeout_ms;
    while (!done()) {
        if (GetTickCount64() >= deadline) return false;
        Sleep(20);
    }
    return true;
}

}  // namespace

TEST_F(LauncherProcess, OneLauncherPerFolder) {
    child_process first;
    ASSERT_TRUE(start_process(exe, L"", folder.path(), &first));
    HWND window = wait_for_window(first.pid, L"QorLauncherWnd", 30000);
    ASSERT_TRUE(window);
    ShowWindowAsync(window, SW_MINIMIZE);
    ASSERT_TRUE(poll_until([window] { return IsIconic(window) != FALSE; }, 5000));
    // Left by a launcher that died with the display switched: the second
    // start ends before it could act on it.
    ASSERT_TRUE(write_bytes(folder / L"display-restore.txt",
                            "qor display restore 1\ndevice=\nwidth=1920\nheight=1080\nbits=32\nfrequency=60\nflags=0\n"));
    // The folder's lock: a locked range of a file beside the launcher, which
    // anyone may read (a backup holds it open here) without taking the folder.
    unique_hfile reader(CreateFileW((folder / L"launch-qor-decomp.lock").c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(reader) << GetLastError();
    const std::string log_before = log();
    const std::string settings_before = read_bytes(folder / L"launch-qor-decomp.ini");
    const std::vector<std::wstring> names_before = listed_names(folder.path());

    // A second start in the folder: no window, nothing written, the first one back.
    child_process second;
    const ULONGLONG started = GetTickCount64();
    ASSERT_TRUE(start_process(exe, L"", folder.path(), &second));
    DWORD code = 99;
    ASSERT_TRUE(wait_exit(second, 30000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_LT(GetTickCount64() - started, 5000u) << "the second launcher took its time";
    EXPECT_TRUE(poll_until([window] { return IsIconic(window) == FALSE; }, 5000)) << "still minimised";
    EXPECT_EQ(log(), log_before);
    EXPECT_EQ(read_bytes(folder / L"launch-qor-decomp.ini"), settings_before);
    EXPECT_EQ(listed_names(folder.path()), names_before);

    // Another folder runs its own launcher beside the first.
    temp_dir other;
    const std::wstring other_exe = other / L"launch-qor-decomp.exe";
    ASSERT_TRUE(system_made(CopyFileW(exe.c_str(), other_exe.c_str(), FALSE), "CopyFileW"));
    ASSERT_TRUE(write_bytes(other / L"launch-qor-decomp.ini", settings));
    child_process beside;
    ASSERT_TRUE(start_process(other_exe, L"", other.path(), &beside));
    HWND other_window = wait_for_window(beside.pid, L"QorLauncherWnd", 30000);
    EXPECT_TRUE(other_window);
    EXPECT_TRUE(IsWindow(window));
    const std::string first_lines = "Launcher started.\r\n" + language_line() + wine_line();
    EXPECT_TRUE(poll_until([&] { return read_bytes(other / L"log.txt") == first_lines; }, 5000));

    for (HWND w : {window, other_window}) PostMessageW(w, WM_CLOSE, 0, 0);
    for (const child_process* p : {&first, &beside}) {
        code = 99;
        EXPECT_TRUE(wait_exit(*p, 30000, &code));
        EXPECT_EQ(code, 0u);
    }
}

// A program that holds the lock file open, however it shares it (a backup
// or sync client, a virus scan, another user who may read the folder),
// neither stops a start nor keeps the folder from its one launcher.
TEST_F(LauncherProcess, AProgramHoldingTheLockFileDoesNotStopAStart) {
    const std::wstring lock_path = folder / L"launch-qor-decomp.lock";
    ASSERT_TRUE(write_bytes(lock_path, ""));
    const DWORD shares[] = {FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            FILE_SHARE_READ, 0};
    for (const DWORD share : shares) {
        SCOPED_TRACE("the reader shares " + std::to_string(share));
        unique_hfile reader(CreateFileW(lock_path.c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr));
        ASSERT_TRUE(reader) << GetLastError();
        child_process first;
        ASSERT_TRUE(start_process(exe, L"", folder.path(), &first));
        HWND window = wait_for_window(first.pid, L"QorLauncherWnd", 30000);
        ASSERT_TRUE(window) << "the start took the reader for a running launcher";
        child_process second;
        ASSERT_TRUE(start_process(exe, L"", folder.path(), &second));
        DWORD code = 99;
        ASSERT_TRUE(wait_exit(second, 30000, &code));
        EXPECT_EQ(code, 0u) << "the second start did not find the first";
        PostMessageW(window, WM_CLOSE, 0, 0);
        ASSERT_TRUE(wait_exit(first, 30000, &code));
        EXPECT_EQ(code, 0u);
    }
    const std::string text = log();
    std::size_t starts = 0;
    for (std::size_t at = text.find("Launcher started."); at != std::string::npos; at = text.find("Launcher started.", at + 1)) {
        ++starts;
    }
    EXPECT_EQ(starts, std::size(shares));
}

// Two Wine prefixes (Proton's and plain Wine's, say) are two wineservers,
// which share no window, mutex or slot, only the files: a launcher started
// from a second prefix in the same folder meets the first one's locked
// range all the same, says the launcher runs, and ends with 1.
TEST_F(LauncherProcess, ALauncherFromASecondWinePrefixInTheSameFolderIsRefused) {
    const std::string unix_folder = unix_name(folder.path());
    if (unix_folder.empty()) GTEST_SKIP() << "only Wine has prefixes";
    // The 32-bit Wine runs under an emulator, where a new prefix takes some
    // minutes; the range lock is the same wineserver's in the 64-bit run.
    if (sizeof(void*) == 4) GTEST_SKIP() << "a second 32-bit prefix takes minutes under the emulator";
    child_process first;
    ASSERT_TRUE(start_process(exe, L"", folder.path(), &first));
    HWND window = wait_for_window(first.pid, L"QorLauncherWnd", 30000);
    ASSERT_TRUE(window);

    // The second prefix's programs are out of this one's sight: a shell
    // makes the prefix (some 20 s), starts the launcher there and a driver
    // that answers its box, and leaves what they said in files.
    temp_dir other;
    const std::string there = unix_name(other.path());
    ASSERT_FALSE(there.empty());
    wchar_t display[64] = {};
    GetEnvironmentVariableW(L"DISPLAY", display, 64);
    const std::string script =
        "set -u\n"
        "export WINEPREFIX='" + there + "/prefix' WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml='\n" +
        (display[0] ? "export DISPLAY='" + utf16_to_utf8(display) + "'\n" : std::string()) +
        "cd '" + unix_folder + "'\n"
        "wineboot -i >/dev/null 2>&1; wineserver -w\n"
        "( wine ./launch-qor-decomp.exe >/dev/null 2>&1; echo $? > '" + there + "/exit-code.part'; "
        "mv '" + there + "/exit-code.part' '" + there + "/exit-code' ) &\n"
        "wine '" + unix_name(driver) + "' box 30 > '" + there + "/box.txt' 2>&1\n"
        // A launcher that ran after all is ended here, not waited for.
        "for i in $(seq 200); do [ -e '" + there + "/exit-code' ] && break; sleep 0.1; done\n"
        "wineserver -k; wait; wineserver -w\n"
        "touch '" + there + "/done'\n";
    ASSERT_TRUE(write_bytes(other / L"second-prefix.sh", script));
    ASSERT_TRUE(start_linux_program(L"Z:\\bin\\sh \"" + widen(unix_name(other / L"second-prefix.sh")) + L"\""));
    const bool done = poll_until([&] { return file_exists(other / L"done"); }, 180000);
    const std::string box = read_bytes(other / L"box.txt");
    const std::string exit_code = read_bytes(other / L"exit-code");
    remove_with_linux_rm(other / L"prefix");
    ASSERT_TRUE(done) << "the second prefix's script did not end";
    EXPECT_EQ(box, "The launcher is already running in this folder.");
    EXPECT_EQ(exit_code, "1\n");
    EXPECT_TRUE(IsWindow(window));
    PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD code = 99;
    ASSERT_TRUE(wait_exit(first, 30000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(log(), "Launcher started.\r\n" + language_line() + wine_line());
}

TEST_F(LauncherProcess, NoDllPlantedInTheLauncherFolderRuns) {
    // Libraries that the launcher or the system libraries it uses load while
    // it runs, none on the system's KnownDLLs list, so looked for beside the
    // program first unless the launcher says otherwise; and the libraries it
    // imports, which must come from the system however the search runs.
    const wchar_t* const planted[] = {L"Msftedit.dll", L"riched20.dll", L"bcrypt.dll",   L"oleacc.dll",
                                      L"uxtheme.dll",  L"version.dll",  L"dwmapi.dll",   L"comctl32.dll",
                                      L"comdlg32.dll", L"shell32.dll",  L"ole32.dll"};
    const std::wstring dll = env_path("QOR_TOOLS_DIR") + L"\\qor-planted.dll";
    for (const wchar_t* name : planted)
        ASSERT_TRUE(system_made(CopyFileW(dll.c_str(), (folder / name).c_str(), FALSE), "CopyFileW")) << name;

    DWORD code = 99;
    ASSERT_NO_FATAL_FAILURE(launch_and_close(&code));
    EXPECT_EQ(code, 0u);
    EXPECT_NE(log().find("Game process finished; launcher ready.\r\n"), std::string::npos) << log();

    // Each planted DLL that ran left "<name>.ran".
    EXPECT_EQ(listed_names(folder.path(), L"*.ran"), std::vector<std::wstring>{});
}

namespace {

// The text of a message box the process shows, which is closed; empty when
// none came within the time.
std::wstring close_box_of(const child_process& process, DWORD timeout_ms) {
    HWND box = wait_for_window(process.pid, L"#32770", timeout_ms);
    if (!box) return {};
    // The box exists a moment before its text does.
    std::wstring text;
    poll_until([&] { return !(text = window_text(GetDlgItem(box, 0xFFFF))).empty(); }, 5000);
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return text;
}

// A second start in folder with arguments that finds the launcher there:
// its box says box, and it exits with 1.
void expect_second_start_refused(const std::wstring& exe, const temp_dir& folder, const wchar_t* arguments,
                                 const wchar_t* box) {
    child_process second;
    ASSERT_TRUE(start_process(exe, arguments, folder.path(), &second));
    EXPECT_EQ(close_box_of(second, 30000), box);
    DWORD code = 99;
    ASSERT_TRUE(wait_exit(second, 30000, &code));
    EXPECT_EQ(code, 1u);
}

}  // namespace

// Any program of the player's can write the folder's window slot: one that
// points it at another folder's launcher gets no --launch handed there.
TEST_F(LauncherProcess, ASecondStartBelievesTheWindowSlotOnlyForThisFoldersLauncher) {
    child_process first;
    ASSERT_TRUE(start_process(exe, L"", folder.path(), &first));
    ASSERT_TRUE(wait_for_window(first.pid, L"QorLauncherWnd", 30000));
    temp_dir other;
    const std::wstring other_exe = other / L"launch-qor-decomp.exe";
    ASSERT_TRUE(system_made(CopyFileW(exe.c_str(), other_exe.c_str(), FALSE), "CopyFileW"));
    ASSERT_TRUE(
        system_made(CopyFileW((folder / L"qord.exe").c_str(), (other / L"qord.exe").c_str(), FALSE), "CopyFileW"));
    ASSERT_TRUE(write_bytes(other / L"launch-qor-decomp.ini", settings));
    child_process beside;
    ASSERT_TRUE(start_process(other_exe, L"", other.path(), &beside));
    HWND other_window = wait_for_window(beside.pid, L"QorLauncherWnd", 30000);
    ASSERT_TRUE(other_window);

    const unique_handle slot(
        OpenFileMappingW(FILE_MAP_WRITE | READ_CONTROL, FALSE, window_slot_name(folder.path()).c_str()));
    ASSERT_TRUE(slot) << GetLastError();
    // No other user may open it: the player owns it and is its DACL's one entry.
    user_only_security mine;
    ASSERT_TRUE(make_user_only_security(&mine)) << GetLastError();
    PSID owner = nullptr;
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_EQ(GetSecurityInfo(slot.get(), SE_KERNEL_OBJECT, OWNER_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION,
                              &owner, nullptr, &dacl, nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    ASSERT_TRUE(dacl);
    EXPECT_TRUE(EqualSid(owner, mine.user.data()));
    EXPECT_EQ(dacl->AceCount, 1u);
    void* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, &ace));
    EXPECT_EQ(static_cast<ACE_HEADER*>(ace)->AceType, ACCESS_ALLOWED_ACE_TYPE);
    EXPECT_TRUE(EqualSid(&static_cast<ACCESS_ALLOWED_ACE*>(ace)->SidStart, mine.user.data()));
    LocalFree(descriptor);
    LONG* value = static_cast<LONG*>(MapViewOfFile(slot.get(), FILE_MAP_WRITE, 0, 0, sizeof(LONG)));
    ASSERT_NE(value, nullptr);
    InterlockedExchange(value, HandleToLong(other_window));
    UnmapViewOfFile(value);

    ASSERT_NO_FATAL_FAILURE(
        expect_second_start_refused(exe, folder, L"--launch", L"The launcher is already running in this folder."));
    EXPECT_EQ(read_bytes(other / L"log.txt").find("Launch asked for"), std::string::npos) << read_bytes(other / L"log.txt");
    EXPECT_TRUE(IsWindow(other_window));
    DWORD code = 99;
    for (const child_process* p : {&first, &beside}) {
        PostMessageW(wait_for_window(p->pid, L"QorLauncherWnd", 5000), WM_CLOSE, 0, 0);
        EXPECT_TRUE(wait_exit(*p, 30000, &code));
    }
}

// As Steam starts the launcher (--launch) while the player has it open: the
// open window launches, and the second start lasts as long as the game.
TEST_F(LauncherProcess, ASecondStartWithLaunchHandsTheLaunchToTheFirstAndEndsWithTheGamesExitCode) {
    ASSERT_TRUE(write_bytes(folder / L"launch-qor-decomp.ini",
                            "[launcher]\r\nconvert_dialog=false\r\n[env]\r\nQOR_STANDIN_EXIT_CODE=7\r\n"));
    child_process first;
    ASSERT_TRUE(start_process(exe, L"", folder.path(), &first));
    ASSERT_TRUE(wait_for_window(first.pid, L"QorLauncherWnd", 30000));
    child_process second;
    ASSERT_TRUE(start_process(exe, L"--launch", folder.path(), &second));
    DWORD code = 99;
    ASSERT_TRUE(wait_exit(second, 60000, &code)) << log();
    EXPECT_EQ(code, 7u);
    // The first launcher ended as its own --launch would have.
    ASSERT_TRUE(wait_exit(first, 30000, &code));
    EXPECT_EQ(code, 7u);
    expect_in_order(log(), {"Launcher started.\r\n", "Launch asked for by a second start with --launch.\r\n",
                            "Launch button clicked.\r\n", "Game process finished; launcher ready.\r\n"});
}

TEST_F(LauncherProcess, ASecondStartWithLaunchWhileTheGameRunsSaysWhyAndEndsWith1) {
    ASSERT_TRUE(write_bytes(folder / L"launch-qor-decomp.ini",
                            "[launcher]\r\nconvert_dialog=false\r\n[env]\r\nQOR_STANDIN_WINDOW_MS=8000\r\n"));
    child_process first;
    ASSERT_TRUE(start_process(exe, L"", folder.path(), &first));
    HWND window = wait_for_window(first.pid, L"QorLauncherWnd", 30000);
    ASSERT_TRUE(window);
    HWND launch_button = GetDlgItem(window, IDC_LAUNCH);
    ASSERT_TRUE(poll_until([launch_button] { return IsWindowEnabled(launch_button) != FALSE; }, 30000));
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDC_LAUNCH, BN_CLICKED), reinterpret_cast<LPARAM>(launch_button));
    // Launch stays disabled while the launch and its 8 s game run.
    ASSERT_TRUE(poll_until([launch_button] { return IsWindowEnabled(launch_button) == FALSE; }, 30000));
    ASSERT_NO_FATAL_FAILURE(expect_second_start_refused(
        exe, folder, L"--launch",
        L"The launcher is already running in this folder and is busy, so the game was not started. "
        L"Launch it from that window once it is ready."));
    DWORD code = 99;
    // The first launch goes on undisturbed.
    EXPECT_TRUE(poll_until([launch_button] { return IsWindowEnabled(launch_button) != FALSE; }, 60000));
    EXPECT_EQ(drive(L"close"), 0u);
    ASSERT_TRUE(wait_exit(first, 30000, &code));
    EXPECT_EQ(code, 0u);
    EXPECT_EQ(log().find("Launch asked for by a second start"), std::string::npos);
}

// A first launcher stuck at its start-up box holds the folder and shows no
// window to bring back: a later start says so instead of vanishing.
TEST_F(LauncherProcess, AStartWhileTheFirstShowsItsStartUpBoxSaysTheLauncherRuns) {
    ASSERT_TRUE(system_made(DeleteFileW((folder / L"launch-qor-decomp.ini").c_str()), "DeleteFileW"));
    child_process first;
    ASSERT_TRUE(start_process(exe, L"", folder.path(), &first));
    HWND first_box = wait_for_window(first.pid, L"#32770", 30000);
    ASSERT_TRUE(first_box);
    ASSERT_NO_FATAL_FAILURE(
        expect_second_start_refused(exe, folder, L"", L"The launcher is already running in this folder."));
    DWORD code = 99;
    PostMessageW(first_box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(wait_exit(first, 30000, &code));
    EXPECT_EQ(code, 1u);
}

