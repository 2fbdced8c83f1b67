#include "pipeline/game_launch_win32.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "common/file_io_win32.h"
#include "common/text.h"
#include "logging/file_write_log_win32.h"
#include "logging/child_process_win32.h"
#include "logging/command_line.h"
#include "logging/game_output_win32.h"
#include "logging/log_sink.h"
#include "pipeline/env_overrides_win32.h"
#include "pipeline/game_debugger_win32.h"
#include "pipeline/game_exit_words.h"

namespace {

bool find_game_exe(const launcher_config& config, const launcher_paths& paths, std::wstring* game_exe_path) {
    const std::wstring arch_name = cut_text(L"qord." + config.run_arch + L".exe", 64);
    for (const std::wstring& name : {arch_name, std::wstring(L"qord.exe")}) {
        path_join(game_exe_path, paths.game_exe_dir, name);
        if (is_file(*game_exe_path)) return true;
    }
    return false;
}

void log_launch_summary(const launch_request& request, const std::wstring& game_exe_path) {
    const launcher_paths& p = request.paths;
    const launcher_config& c = request.config;
    const game_data_source& source = request.source;
    log_kv(L"Run arch", c.run_arch);
    log_kv(L"Device arch", c.device_arch);
    log_kv(L"Game exe", game_exe_path);
    log_kv(L"Assets dir", p.assets_path);
    log_kv(L"Launcher dir", p.launcher_dir);
    log_kv(L"Template cfg", p.template_cfg_path);
    log_kv(L"Log file", p.log_path);
    log_kv(L"Game output file", p.game_output_path);
    log_kv(L"Chosen installer", source.installer.empty() ? L"(none)" : source.installer);
    log_kv(L"Chosen installed app", source.installed_app.empty() ? L"(none)" : source.installed_app);
}

// Sets the game's variables in this process's environment for the game to
// inherit. Values from [env] and the schema are never logged: some are secret.
void set_game_environment(const launch_request& request, std::vector<env_override>* table) {
    auto set = [table](std::wstring_view name, std::wstring_view value) {
        env_override entry;
        const bool ok = env_override_set(&entry, name, value);
        if (ok) table->push_back(std::move(entry));
        return ok;
    };
    for (const ini_line& line : request.document.lines) {
        if (line.is_pair && line.section && str_equal_nocase(*line.section, L"env") && !line.key.empty()) {
            set(line.key, line.value);
        }
    }
    for (const env_spec& var : request.env.specs) {
        if (!var.name.empty()) set(var.name, var.value);
    }

    const launcher_paths& paths = request.paths;
    if (set(L"QOR_GAMEPAD_INI", paths.gamepad_ini_path)) {
        log_kv(L"QOR_GAMEPAD_INI", paths.gamepad_ini_path);
    } else {
        log_line(L"WARNING: failed to set QOR_GAMEPAD_INI.");
    }

    const bool marker_present = is_file(paths.intro_marker_path);
    if (!set(L"QOR_FORCE_INTRO_AT_START", marker_present ? L"0" : L"1")) {
        log_line(L"WARNING: failed to set QOR_FORCE_INTRO_AT_START.");
        return;
    }
    if (marker_present) {
        log_kv(L"QOR_FORCE_INTRO_AT_START", L"0");
        log_line(L"Intro marker exists; disabling QOR_FORCE_INTRO_AT_START.");
        return;
    }
    log_kv(L"QOR_FORCE_INTRO_AT_START", L"1");
    log_line(L"Intro marker missing; enabling QOR_FORCE_INTRO_AT_START.");
    // Written before the game starts, so the intro is forced exactly once.
    ensure_parent_dir(paths.intro_marker_path);
    file_write_outcome outcome;
    const bool written = write_file_atomic(paths.intro_marker_path, "intro handled\n", &outcome);
    if (written) {
        log_in_place_write(outcome);
        log_line(L"Wrote intro marker file.");
    } else {
        log_last_error(outcome.failed_step);
        log_in_place_write(outcome);
        log_line(L"WARNING: failed to write intro marker file.");
    }
}

// The game output file's last line when the game gives no exit code; the
// call's error is still the last one.
std::wstring no_exit_line(std::wstring_view what, std::wstring_view call) {
    return std::wstring(what) + L" (" + std::wstring(call) + L" failed, GetLastError=" +
           std::to_wstring(GetLastError()) + L").";
}

// The game as the launcher's debuggee: the system tells the launcher of an
// exception the game did not handle while the game still exists, which is
// when a dump of it can be written. The game itself sees IsDebuggerPresent
// true and nothing else new.
bool start_game(const std::wstring& game_exe_path, const std::wstring& assets_path, bool* debugged,
                piped_child* child, const wchar_t** failed_call) {
    std::wstring command = build_command_line(game_exe_path, L"");
    // Creation flags 0 otherwise: the game opens its own windows as usual.
    if (start_piped_child(game_exe_path.c_str(), &command, *debugged ? DEBUG_ONLY_THIS_PROCESS : 0,
                          assets_path.c_str(), game_output_reader_thread, child, failed_call)) {
        // A launcher that ends first leaves the game running, as without.
        if (*debugged) DebugSetProcessKillOnExit(FALSE);
        return true;
    }
    // A game the system will not let this launcher debug (another machine's
    // build) still starts, without dumps.
    if (!*debugged || GetLastError() != ERROR_NOT_SUPPORTED) return false;
    log_last_error(L"WARNING: the game cannot run under the launcher's crash watch; it starts without crash dumps");
    *debugged = false;
    command = build_command_line(game_exe_path, L"");
    return start_piped_child(game_exe_path.c_str(), &command, 0, assets_path.c_str(), game_output_reader_thread,
                             child, failed_call);
}

// Starts the game and follows it to its end; false when it could not be
// started or its end could not be awaited. Ends the game output file.
bool run_game(const launch_request& request, const std::wstring& game_exe_path, DWORD* exit_code) {
    const launcher_paths& paths = request.paths;
    bool debugged = request.config.crash_dumps;
    log_kv(L"Crash dumps", debugged ? paths.crash_dumps_path : std::wstring(L"off (crash_dumps=0)"));
    piped_child child;
    const wchar_t* failed_call = nullptr;
    if (!start_game(game_exe_path, paths.assets_path, &debugged, &child, &failed_call)) {
        log_last_error(std::wstring(failed_call) + L" failed");
        close_game_output(no_exit_line(L"The game could not be started", failed_call));
        return false;
    }
    const HANDLE process = child.process.get();
    log_line(L"CreateProcessW succeeded.");

    game_debugger debugger;
    debugger.process = process;
    debugger.process_id = GetProcessId(process);
    debugger.dumps_folder = paths.crash_dumps_path;
    debugger.launcher_dir = paths.launcher_dir;
    // The debugger's lines (debug output, a crash, a freeze) are the game's
    // output too.
    if (debugged) read_game_output_on_this_thread(true);
    if (child.read_end) {
        SetLastError(child.reader_error);
        log_last_error(L"Failed to create game log reader thread");
        // Without a reader a chatty game would fill the pipe and never end.
        read_game_output_on_this_thread(true);
        std::function<bool(DWORD)> served;
        if (debugged) served = [&debugger](DWORD ms) { return serve_game_debugger(&debugger, ms); };
        read_pipe_while_child_runs(child.read_end.get(), process, nullptr, served);
    }
    if (debugged) {
        while (!serve_game_debugger(&debugger, 1000)) {
        }
        finish_game_debugger(&debugger);
    }
    read_game_output_on_this_thread(false);
    const bool awaited = WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0;
    if (!awaited) {
        log_last_error(L"WaitForSingleObject on child process failed");
        close_game_output(no_exit_line(L"The game's end could not be awaited", L"WaitForSingleObject"));
    }
    if (awaited) GetExitCodeProcess(process, exit_code);
    child.thread.close();
    child.process.close();
    // The exit line follows the game's last output: the reader has had its
    // time to drain the pipe first. The file gets the line before the view,
    // so a reader that outlives its time (a process the game started holds
    // the pipe) cannot put anything after the file's last line.
    finish_log_reader(&child.reader);
    if (!awaited) return false;
    const std::wstring exit_line = game_exit_line(*exit_code);
    close_game_output(exit_line);
    log_line(exit_line);
    if (debugged) warn_if_game_was_not_debugged(debugger);
    return true;
}

}  // namespace

bool launch_game(const launch_request& request, display_restore* restore_display) {
    const launcher_paths& paths = request.paths;
    std::wstring game_exe_path;
    if (!find_game_exe(request.config, paths, &game_exe_path)) {
        log_line(L"ERROR: no game binary found (qord.<arch>.exe or qord.exe).");
        return false;
    }
    if (!is_folder(paths.assets_path)) {
        log_line(L"ERROR: assets directory missing (gamefiles/app).");
        return false;
    }
    report_phase(request.reporter, launch_phase::launching_game);
    log_line(L"Launching game...");
    // Lets the window step aside while the game runs (hide_when_ready).
    report_game_starting(request.reporter);
    log_launch_summary(request, game_exe_path);

    std::vector<env_override> overrides;
    overrides.reserve(request.document.lines.size() + request.env.specs.size() + 16);
    set_game_environment(request, &overrides);

    // The game's output also goes to a file of its own, for the player to
    // send: the log file is not open while the game runs.
    open_game_output(paths.game_output_path, paths.game_output_old_path, game_exe_path);
    // Nothing holds the log file open while the game runs, which may be for
    // hours; entries meanwhile reach only the view.
    close_log_file();
    DWORD exit_code = 0;
    const bool ok = run_game(request, game_exe_path, &exit_code);
    restore_display->run_now();
    env_overrides_undo(&overrides);
    open_log_file(paths.log_path);
    if (!ok) log_line(L"ERROR: failed to launch game.");
    // A launch from a shortcut hands the game's exit code on as its own.
    if (ok) report_game_ended(request.reporter, exit_code);
    return ok;
}
