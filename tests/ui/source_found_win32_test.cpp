// The first Launch as a new player meets it: the game's store left a key
// (written with Wine's reg.exe in the 32-bit view) or a setup lies in the
// launcher folder; the source window offers it selected, Enter takes it,
// and the provisioning then puts the data in place.
#include <gtest/gtest.h>

#include "modal_watch_win32.h"
#include "common/file_io_win32.h"
#include "gamedata/game_data_win32.h"
#include "gamedata/setup_headers_win32.h"
#include "logging/command_line.h"
#include "support/log_capture_win32.h"
#include "support/process_win32.h"
#include "support/stalled_listing_win32.h"
#include "support/store_traces_win32.h"
#include "support/wine_unix_win32.h"
#include "support/links_win32.h"
#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"
#include "ui/source_dialog_win32.h"
#include "ui/source_found_win32.h"
#include "ui/game_data_repair_win32.h"
#include "gamedata/source_search_parse.h"

namespace {

HWND focus_of(DWORD thread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// What the window showed of the sources found.
struct found_seen {
    std::vector<std::wstring> lines;
    // -1 is also what LB_GETCURSEL gives for no selection, so the check for 0 fails if the window
    // was never read.
    int selected = -1;
    int focus = 0;
    std::wstring label;
    bool use_is_default = false;
};

// A 64-bit launcher in folder, its paths derived as at start.
launcher_state launcher_in(const temp_dir& folder) {
    launcher_state launcher;
    launcher.config.device_arch = L"x86_64";
    launcher.paths.launcher_dir = folder.path();
    derive_paths(launcher.config, &launcher.paths);
    return launcher;
}

// A close or Cancel as the window gives it, once.
void CALLBACK stop_search_now(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    stop_source_search();
}

}  // namespace

TEST(SourceFound, OfferedSelectedAndEnterProvidesTheData) {
    const std::wstring key = L"HKLM\\SOFTWARE\\GOG.com\\Games\\1207665883";
    struct row {
        const char* what;
        bool key;     // an installed copy, named by GOG's key
        bool setup;   // a setup in the launcher folder
        std::wstring first_line_start;
    };
    const row rows[] = {
        {"installed copy from GOG's key", true, false, L"Installed game: "},
        {"setup in the launcher folder", false, true, L"GOG setup: "},
        {"both: the installed copy first", true, true, L"Installed game: "},
    };
    for (const row& r : rows) {
        temp_dir folder;
        temp_dir installed;
        launcher_state launcher = launcher_in(folder);
        ASSERT_TRUE(system_made(make_dirs(launcher.paths.assets_path), "make_dirs"));
        ASSERT_TRUE(system_made(make_dirs(folder / L"utils"), "make_dirs"));
        ASSERT_TRUE(system_made(CopyFileW((env_path("QOR_TOOLS_DIR") + L"\\innoextract-stand-in.exe").c_str(),
                                          launcher.paths.innoextract_path.c_str(), FALSE),
                                "CopyFileW"));
        const std::wstring game = installed / L"GOG Games\\Qor";
        if (r.key) {
            ASSERT_TRUE(put_file(game + L"\\gamedata.bin", "installed data"));
            ASSERT_TRUE(put_file(game + L"\\goggame-1207665883.info", "{\"gameId\": \"1207665883\"}"));
            ASSERT_NO_FATAL_FAILURE(
                run_reg_exe(L"add " + key + L" /v path /d " + quote_argument(game) + L" /f /reg:32"));
            ASSERT_NO_FATAL_FAILURE(run_reg_exe(L"add " + key + L" /v gameName /d Qor /f /reg:32"));
        }
        if (r.setup) {
            ASSERT_TRUE(put_file(folder / L"setup_qor_1.0.exe",
                                 "QOR STAND-IN SETUP\nrunlog\tinnoextract-runs.txt\ngogid\t1207665883\n"
                                 "file\tapp\\gamedata.bin\tsetup data\n"));
        }

        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QorSourceFoundOwner";
        RegisterClassW(&wc);
        HWND owner = CreateWindowExW(0, wc.lpszClassName, L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr,
                                     nullptr, wc.hInstance, nullptr);
        ASSERT_TRUE(system_made(owner, "CreateWindowExW"));
        const DWORD ui_thread = GetCurrentThreadId();
        found_seen seen;
        modal_watch watch;
        watch.start(source_choice_class, [&](HWND window) {
            HWND list = GetDlgItem(window, IDC_SOURCE_FOUND);
            const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
            for (int i = 0; i < count; ++i) {
                wchar_t line[2048] = {};
                if (SendMessageW(list, LB_GETTEXTLEN, i, 0) < 2048) SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
                seen.lines.push_back(line);
            }
            seen.selected = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
            seen.label = window_text(GetDlgItem(window, IDC_SOURCE_FOUND_LABEL));
            seen.focus = GetDlgCtrlID(focus_of(ui_thread));
            seen.use_is_default = (GetWindowLongPtrW(GetDlgItem(window, IDC_SOURCE_USE_FOUND), GWL_STYLE) & 0xF) ==
                                  BS_DEFPUSHBUTTON;
            // Enter, as the player presses it in the list.
            PostMessageW(focus_of(ui_thread), WM_KEYDOWN, VK_RETURN, 0);
            if (!wait_until([window] { return !IsWindow(window); }, 10000)) PostMessageW(window, WM_CLOSE, 0, 0);
        });
        game_data_source chosen;
        log_capture capture;
        const bool result = ensure_game_data_source(owner, launcher, &chosen);
        EXPECT_TRUE(watch.finish()) << r.what;
        DestroyWindow(owner);
        if (r.key) run_reg_exe(L"delete " + key + L" /f /reg:32");

        EXPECT_TRUE(result) << r.what << capture.text();
        ASSERT_FALSE(seen.lines.empty()) << r.what << capture.text();
        EXPECT_EQ(seen.lines[0].rfind(r.first_line_start, 0), 0u) << r.what;
        EXPECT_EQ(seen.lines.size(), static_cast<std::size_t>(r.key + r.setup)) << r.what;
        EXPECT_EQ(seen.selected, 0) << r.what;
        EXPECT_EQ(seen.focus, IDC_SOURCE_FOUND) << r.what;
        EXPECT_EQ(seen.label, L"F&ound on this computer:") << r.what;
        EXPECT_TRUE(seen.use_is_default) << r.what;
        if (r.key) {
            EXPECT_EQ(chosen.installed_app, game) << r.what;
            EXPECT_EQ(seen.lines[0], L"Installed game: " + game) << r.what;
        } else {
            EXPECT_EQ(chosen.installer, folder / L"setup_qor_1.0.exe") << r.what;
        }
        // Enter provides the data, the launch reading the setup's headers
        // first as a Launch does: from the search's listing, so that innoextract
        // runs once for them and once for the extraction.
        read_chosen_setup_headers(launcher.paths, &chosen);
        EXPECT_EQ(static_cast<bool>(chosen.headers), !r.key) << r.what;
        EXPECT_TRUE(provision_game_data(launcher.paths, chosen, launch_reporter{})) << r.what << capture.text();
        EXPECT_EQ(read_bytes(launcher.paths.gamedata_path), r.key ? "installed data" : "setup data") << r.what;
        EXPECT_NE(capture.text().find("Using "), std::string::npos) << r.what;
        if (!r.key) {
            const std::string runs = read_bytes(folder / L"innoextract-runs.txt");
            EXPECT_EQ(runs.rfind("-s -l --list-sizes --list-languages -n --color=0 --progress=0 ", 0), 0u) << runs;
            const std::size_t second = runs.find('\n') + 1;
            EXPECT_EQ(runs.find("-e -t -n --color=0 --progress=0 -d "), second) << runs;
            EXPECT_EQ(runs.find('\n', second), runs.size() - 1) << runs;
        }
    }
}

// A share that answered its first look and then stopped answering holds the
// search's thread in a file call; the window waits for it neither past a
// stop nor past the search's time limit, and then takes what the search had
// found: here an installed copy in ~/Games, found before the stuck listing
// of ~/Games/Heroic. The search's own thread says nothing once left.
TEST(SourceFound, AStuckListingHoldsTheWindowNeitherPastAStopNorPastTheTimeLimit) {
    std::string why;
    const std::wstring home = wine_own_home(&why);
    ASSERT_FALSE(home.empty()) << why;
    const std::wstring installed = home + L"\\Games\\Qor";
    ASSERT_TRUE(put_file(installed + L"\\gamedata.bin", "data"));
    ASSERT_TRUE(system_made(make_dirs(home + L"\\Games\\Heroic\\stuck-share"), "make_dirs"));
    temp_dir folder;
    launcher_state launcher = launcher_in(folder);
    struct row {
        const char* what;
        bool stop;            // the window's stop after a second, or none
        ULONGLONG at_most_ms;  // from the start of the search
        const char* end_line;
    };
    const row rows[] = {
        {"a stop", true, 1000 + 1000, "The search for the game data was stopped.\r\n"},
        {"the time limit", false, search_time_limit_ms + 1000,
         "The search for the game data took 5 s and ended there with what it had found.\r\n"},
    };
    for (const row& r : rows) {
        log_capture capture;
        source_search found;
        ULONGLONG took = 0;
        bool quit = false;
        {
            stalled_listings stall(L"stuck-share");
            if (r.stop) {
                ASSERT_TRUE(system_made(SetTimer(nullptr, 0, 1000, stop_search_now) != 0, "SetTimer"));
            }
            const ULONGLONG started = GetTickCount64();
            found = search_while_painting(launcher.paths, &quit);
            took = GetTickCount64() - started;
            EXPECT_TRUE(stall.reached()) << r.what << "\n" << capture.text();
        }
        // Let go, the stuck search ends by itself.
        Sleep(500);
        const std::string log = capture.text();
        EXPECT_FALSE(quit) << r.what;
        EXPECT_LE(took, r.at_most_ms) << r.what << "\n" << log;
        EXPECT_EQ(found.stopped, r.stop) << r.what;
        EXPECT_EQ(times_in(log, r.end_line), 1u) << r.what << "\n" << log;
        if (r.stop) {
            EXPECT_TRUE(found.candidates.empty()) << r.what;
            EXPECT_EQ(times_in(log, "Found "), 0u) << r.what << "\n" << log;
        } else {
            ASSERT_EQ(found.candidates.size(), 1u) << r.what << "\n" << log;
            EXPECT_EQ(found.candidates[0].path, installed) << r.what;
            EXPECT_EQ(times_in(log, "Found 1 sources of game data.\r\n"), 1u) << r.what << "\n" << log;
        }
    }
    remove_with_linux_rm(home + L"\\Games");
}

// A folder found by its name alone (any user may make one under C:\) is
// offered as a guess that says so, and nothing is preselected: Enter takes
// nothing until the player picks the line.
TEST(SourceFound, AFolderFoundByItsNameAloneIsAGuessAndNotPreselected) {
    const std::wstring planted = L"C:\\GOG Games\\Planted";
    ASSERT_TRUE(put_file(planted + L"\\gamedata.bin", "planted data"));
    ASSERT_TRUE(put_file(planted + L"\\goggame-1.info", "{\"gameId\": \"1\"}"));
    temp_dir folder;
    launcher_state launcher = launcher_in(folder);
    ASSERT_TRUE(system_made(make_dirs(launcher.paths.assets_path), "make_dirs"));

    std::vector<std::wstring> lines;
    int selected = 0;
    bool open_after_enter = false;
    modal_watch watch;
    const DWORD ui_thread = GetCurrentThreadId();
    watch.start(source_choice_class, [&](HWND window) {
        HWND list = GetDlgItem(window, IDC_SOURCE_FOUND);
        const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t line[2048] = {};
            if (SendMessageW(list, LB_GETTEXTLEN, i, 0) < 2048) SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line));
            lines.push_back(line);
        }
        selected = static_cast<int>(SendMessageW(list, LB_GETCURSEL, 0, 0));
        PostMessageW(focus_of(ui_thread), WM_KEYDOWN, VK_RETURN, 0);
        open_after_enter = !wait_until([window] { return !IsWindow(window); }, 1000);
        if (IsWindow(window)) PostMessageW(window, WM_CLOSE, 0, 0);
    });
    game_data_source chosen;
    log_capture capture;
    const bool result = ensure_game_data_source(nullptr, launcher, &chosen);
    EXPECT_TRUE(watch.finish());
    remove_with_linux_rm(planted);

    EXPECT_FALSE(result) << capture.text();
    ASSERT_EQ(lines.size(), 1u) << capture.text();
    EXPECT_EQ(lines[0], L"Installed game, a guess from its folder (no store names it): " + planted);
    EXPECT_EQ(selected, LB_ERR);
    EXPECT_TRUE(open_after_enter);
    EXPECT_TRUE(chosen.installed_app.empty());
    EXPECT_NE(capture.text().find("GOG Games: C:\\GOG Games\\Planted (game data found, but no store's record names it Qor: "
                                  "listed as a guess)"),
              std::string::npos)
        << capture.text();
}

// A record names whatever folder an earlier copy came from. A repair from
// an installed copy that no store's record names, and that the player did
// not choose in this session, asks first; No repairs nothing. Once GOG's
// own file beside it names the game, the repair asks nothing.
TEST(RepairSource, AnInstalledCopyNoStoreNamesIsAskedForFirst) {
    temp_dir folder;
    temp_dir installed;
    launcher_state launcher = launcher_in(folder);
    ASSERT_TRUE(system_made(make_dirs(launcher.paths.assets_path), "make_dirs"));
    ASSERT_TRUE(put_file(installed / L"gamedata.bin", "data"));
    ASSERT_TRUE(put_file(installed / L"levels\\a.bin", "level a"));
    game_data_source copy;
    copy.installed_app = trim_folder(installed.path());
    log_capture capture;
    ASSERT_TRUE(provision_game_data(launcher.paths, copy, launch_reporter{})) << capture.text();
    ASSERT_TRUE(system_made(DeleteFileW((launcher.paths.assets_path + L"\\levels\\a.bin").c_str()), "DeleteFileW"));

    for (const int answer : {IDNO, IDYES}) {
        std::wstring question;
        modal_watch watch;
        watch.start(L"#32770", [&](HWND box) {
            question = message_box_text(box);
            PostMessageW(box, WM_COMMAND, answer, 0);
        });
        game_data_source source;
        check_game_data_before_launch(nullptr, launcher, &source);
        EXPECT_TRUE(watch.finish()) << answer;
        EXPECT_EQ(question, L"The game data would be repaired from " + copy.installed_app +
                                L".\nNo store names that folder as Qor, and it was not chosen since the launcher "
                                L"started.\n\nRepair from there?");
        EXPECT_EQ(source.installed_app, answer == IDYES ? copy.installed_app : L"") << answer;
        EXPECT_EQ(source.repair, answer == IDYES ? std::vector<std::wstring>{L"levels/a.bin"} : std::vector<std::wstring>{})
            << answer;
    }
    EXPECT_NE(capture.text().find("Not repairing from " + std::string(copy.installed_app.begin(), copy.installed_app.end()) +
                                  ": no store names it as the game and the player said no."),
              std::string::npos)
        << capture.text();

    ASSERT_TRUE(put_file(installed / L"goggame-1207665883.info", "{\"gameId\": \"1207665883\", \"name\": \"Qor\"}"));
    modal_watch watch;
    watch.start(L"#32770", [](HWND box) { PostMessageW(box, WM_COMMAND, IDNO, 0); });
    game_data_source source;
    check_game_data_before_launch(nullptr, launcher, &source);
    EXPECT_FALSE(watch.finish()) << "asked although GOG's file names the game";
    EXPECT_EQ(source.installed_app, copy.installed_app);
}
