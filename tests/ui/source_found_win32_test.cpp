// The first Launch as a new player meets it: the game's store left a key
// (written with Wine's reg.exe in the 32-bit view) or a setup lies in the
// launcher folder; the source window offers it selected, Enter takes it,
// and the provisioning then puts the data in place.
#include <gtest/gtest.h>

#include "modal_watch_win32.h"
#include "common/file_io_win32.h"
#include "gamedata/game_data_win32.h"
#include "logging/command_line.h"
#include "support/log_capture_win32.h"
#include "support/process_win32.h"
#include "support/store_traces_win32.h"
#include "support/system_error_win32.h"
#include "support/temp_dir_win32.h"
#include "ui/source_dialog_win32.h"
#include "ui/source_found_win32.h"

namespace {

HWND focus_of(DWORD thread) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(thread, &info) ? info.hwndFocus : nullptr;
}

// What the window showed of the sources found.
struct found_seen {
    std::vector<std::wstring> lines;
    int selected = -1;
    int focus = 0;
    std::wstring label;
    bool use_is_default = false;
};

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
        launcher_state launcher;
        launcher.config.device_arch = L"x86_64";
        launcher.paths.launcher_dir = folder.path();
        derive_paths(launcher.config, &launcher.paths);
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
        }
        if (r.setup) {
            ASSERT_TRUE(put_file(folder / L"setup_qor_1.0.exe",
                            "QOR STAND-IN SETUP\ngogid\t1207665883\nfile\tapp\\gamedata.bin\tsetup data\n"));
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
        // Enter provides the data.
        EXPECT_TRUE(provision_game_data(launcher.paths, chosen, launch_reporter{})) << r.what << capture.text();
        EXPECT_EQ(read_bytes(launcher.paths.gamedata_path), r.key ? "installed data" : "setup data") << r.what;
        EXPECT_NE(capture.text().find("Using "), std::string::npos) << r.what;
    }
}
