// The launcher's entry point: start-up in its fixed order, then teardown.
#include <windows.h>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/host_system_win32.h"
#include "config/startup_win32.h"
#include "logging/log_readers_win32.h"
#include "logging/log_sink.h"
#include "pipeline/display_mode_win32.h"
#include "ui/accessibility_win32.h"
#include "app/launch_options.h"
#include "ui/main_window_win32.h"
#include "common/product_caption.h"
#include "app/second_start_win32.h"
#include "app/single_instance_win32.h"
#include "config/ini_file_win32.h"
#include "app/startup_error_win32.h"
#include "lang/ui_language_win32.h"
#include "lang/ui_text.h"

namespace {

// How long the reads still under way may take to end once the window has gone.
inline constexpr DWORD reader_stop_ms = 1000;

// Reports of a fault under Wine are often Wine's to fix: the log names it
// once at the start of each run. Nothing else depends on it.
void log_wine_line() {
    wine_host wine;
    if (!find_wine(&wine)) return;
    const std::wstring host = wine.host.empty() ? L"" : L" on " + wine.host;
    log_line(L"Running under Wine " + wine.version + host + L".");
}

// The arguments after the program's own name, as the C runtime split them
// (the shell's splitter would load shell32 at every start for this alone).
launch_options read_launch_options() {
    std::vector<std::wstring> arguments;
    if (__wargv) {
        for (int i = 1; i < __argc; ++i) arguments.emplace_back(__wargv[i]);
    }
    return parse_launch_options(arguments);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show_command) {
    // Before anything can load a library: no later load looks in the
    // launcher's folder or the current folder, where anyone may have put a
    // DLL of a system library's name.
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
    SetDllDirectoryW(L"");
    const launch_options options = read_launch_options();
    // Needs neither the folder nor its lock: it starts nothing.
    if (options.help) {
        use_window_language(L"auto");
        MessageBoxW(nullptr, ui_text(text_id::help_text).c_str(), launcher_caption, MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    launcher_paths found;
    if (!find_launcher_dir(&found)) {
        show_early_error(text_id::start_missing_settings);
        return 1;
    }
    // Before anything is read or written: a second launcher of this folder
    // only brings the first one back, or hands it its --launch.
    launcher_instance only_one;
    HWND other = nullptr;
    const folder_claim claim = claim_launcher_folder(found.launcher_dir, &only_one, &other);
    if (claim != folder_claim::first) return finish_second_start(claim, other, options.launch);
    // One probe now, one box that says why, instead of failures later on
    // the log, the settings and the game data.
    if (const DWORD error = launcher_folder_write_error(found.launcher_dir); error != ERROR_SUCCESS) {
        show_unwritable_folder(found.launcher_dir, error);
        return 1;
    }
    log_sink_init();
    launcher_state launcher;
    switch (load_launcher_state(found.launcher_dir, &launcher)) {
        case startup_failure::none: break;
        case startup_failure::settings_unreadable: show_early_error(text_id::start_missing_settings); return 1;
        case startup_failure::bad_schema: show_early_error(text_id::start_bad_schema); return 1;
    }
    open_log_file(launcher.paths.log_path);
    const std::wstring language_line = use_window_language(launcher.config.language);

    HWND window = open_main_window(instance, &launcher);
    if (!window) {
        // A message loop without a window would leave an invisible process.
        show_startup_error(ui_text(text_id::start_no_window).c_str());
        log_sink_shutdown();
        return 1;
    }
    publish_launcher_window(only_one, window);
    // After the window is the log's, so the warnings reach the view as well as the file.
    if (!launcher.paths_whole) {
        log_line(L"WARNING: a path from launch-qor-decomp.ini is longer than 1039 characters and was cut.");
    }
    for (const std::wstring& warning : launcher.env.warnings) log_line(warning);
    warn_of_leftover_settings_copy(launcher.paths.ini_path);
    if (launcher.config.ring_buffer_capped) {
        log_line(L"WARNING: ring_buffer_bytes in launch-qor-decomp.ini is larger than 67108864 and was capped.");
    }
    ShowWindow(window, show_command);
    UpdateWindow(window);
    log_line(L"Launcher started.");
    log_line(language_line);
    log_wine_line();
    // A launcher that died while the game had the desktop switched left the
    // mode to put back: once the log and its view exist, and before anything
    // else can switch a mode. The resolution list, which offers no size
    // above the current mode, is filled after this, with the panel's rows.
    restore_display_left_switched(launcher.paths.display_record_path);
    if (!options.unknown.empty()) log_line(ignored_arguments_line(options.unknown));
    if (options.launch) press_launch_when_up(window);

    const int exit_code = run_message_loop(window);
    // A program the game started (a crash reporter, an updater) may still
    // hold the game's output, and the game's reader then waits in a read for
    // as long as that program runs. The reads are ended here, and the readers
    // log what they had while the log is still open, instead of leaving the
    // process to end with threads blocked in reads: how soon it then ends
    // would be up to the system's teardown of such a thread. The program
    // itself is the player's and keeps running. ExitProcess alone would drop
    // what the readers still held.
    stop_log_readers(reader_stop_ms);
    // A launch still running (the loop can also end without the window
    // closing) owns its own copy of what it uses; its last lines are dropped.
    set_log_window(nullptr);
    end_accessibility();
    log_sink_shutdown();
    return exit_code;
}
