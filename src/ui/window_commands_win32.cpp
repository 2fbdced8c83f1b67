#include "ui/window_commands_win32.h"

#include "ui/source_found_win32.h"

#include <memory>
#include <utility>

#include "config/ini_file_win32.h"
#include "config/settings_store.h"
#include "logging/log_sink.h"
#include "pipeline/launch_request.h"
#include "pipeline/launch_worker_win32.h"
#include "pipeline/verify_worker_win32.h"
#include "ui/save_report_win32.h"
#include "ui/default_button_win32.h"
#include "ui/disk_space_win32.h"
#include "gamedata/game_data_check_win32.h"
#include "ui/game_data_repair_win32.h"
#include "ui/keyboard_focus_win32.h"
#include "ui/settings_readback_win32.h"
#include "ui/shortcut_launch_win32.h"
#include "ui/source_dialog_win32.h"
#include "ui/source_found_win32.h"
#include "common/product_caption.h"
#include "ui/status_text.h"
#include "lang/ui_text.h"

namespace {

// How long the end of a session waits for a stopped job: Windows gives a
// program about five seconds once the session ends.
inline constexpr DWORD session_end_wait_ms = 4000;

// What Windows shows beside the launcher when a log-off would cut a job short.
const wchar_t* launch_busy_reason() { return ui_text(text_id::main_busy_launch).c_str(); }
const wchar_t* verify_busy_reason() { return ui_text(text_id::main_busy_verify).c_str(); }
const wchar_t* repair_busy_reason() { return ui_text(text_id::main_busy_repair).c_str(); }

// Captions with their Alt keys: in English Alt+L launches, Alt+A cancels.
const wchar_t* launch_caption() { return ui_text(text_id::main_launch).c_str(); }
const wchar_t* cancel_caption() { return ui_text(text_id::main_cancel).c_str(); }

// Save, Verify and Save report, which wait while a job runs.
void enable_other_buttons(main_window_state& state, bool enable) {
    for (HWND button : {state.save_button, state.verify_button, state.report_button}) {
        if (!button) continue;
        if (enable) {
            EnableWindow(button, TRUE);
        } else {
            disable_keeping_focus(state, button);
        }
    }
}

// The Launch button's two faces: Cancel while a job can still be stopped.
void show_launch_button(main_window_state& state, const wchar_t* text, BOOL enable) {
    if (!state.launch_button) return;
    SetWindowTextW(state.launch_button, text);
    if (enable) {
        EnableWindow(state.launch_button, TRUE);
    } else {
        disable_keeping_focus(state, state.launch_button);
    }
}

// Ends the questions of a Launch that starts no job. A close request that
// came meanwhile is carried out now, when no code of the Launch is left
// to run on the window's state.
void end_asking(main_window_state& state, const wchar_t* line) {
    log_line(line);
    const bool close = state.job.close_pending;
    state.job.close_pending = false;
    enter_idle(&state.job, state.window);
    if (close) {
        DestroyWindow(state.window);
        return;
    }
    set_status(state, ui_text(text_id::main_ready).c_str());
}

// The last steps of a Launch or a repair once its source is settled: a
// close that came during the questions wins, then the free-space guard, the
// settings read back on this thread and the launch job (repair_only: it ends
// after the game data).
void launch_after_questions(main_window_state& state, game_data_source source, bool repair_only,
                            const wchar_t* cancelled_line, const wchar_t* busy_reason) {
    launcher_state& launcher = *state.launcher;
    if (state.job.close_pending) return end_asking(state, cancelled_line);
    if (!check_free_space(state.window, launcher.paths.launcher_dir, &source)) {
        if (repair_only || source.repair.empty()) {
            return end_asking(state, L"Not enough free disk space on the launcher drive.");
        }
        // A launch is not held up by a repair there is no room for.
        log_line(unrepaired_files_line(source.repair));
        source = game_data_source{};
    }
    if (state.job.close_pending) return end_asking(state, cancelled_line);
    // Everything the launch needs, taken now on the window's thread: the
    // worker works on its own copy and never reads a control.
    read_settings_panel(state);
    std::shared_ptr<const job_stop> stop = make_job_stop();
    std::unique_ptr<launch_request> request = make_launch_request(launcher, std::move(source), stop, state.window);
    request->repair_only = repair_only;
    run_job(state, launch_worker, std::move(request), std::move(stop), busy_reason);
}

// Sets the stop; the status says so unless a close request holds the line.
void ask_job_to_stop(main_window_state& state) {
    stop_job(&state.job);
    show_launch_button(state, cancel_caption(), FALSE);
}

}  // namespace

void save_settings(main_window_state& state) {
    // Save while a job runs would race the job's own save of the same file.
    if (state.job.phase != job_phase::idle) return;
    read_settings_panel(state);
    launcher_state& launcher = *state.launcher;
    // Failures to store single rows are not reported here; a launch reports them.
    store_settings(launcher.env, launcher.config, &launcher.document);
    log_line(ini_save(launcher.document, launcher.paths.ini_path) ? L"Saved launch-qor-decomp.ini."
                                                                   : L"WARNING: Failed to save launch-qor-decomp.ini.");
}

void save_report(main_window_state& state) {
    // While a job runs the log file is closed or still growing, and the
    // report would catch the launch half way.
    if (state.job.phase != job_phase::idle || state.job.close_question_open) return;
    std::wstring path;
    save_bug_report(state.window, *state.launcher, &path);
}

void start_launch(main_window_state& state) {
    // A Launch posted while the stop-and-close question is open would put a
    // second question under the first.
    if (state.job.phase != job_phase::idle || state.job.close_question_open) return;
    log_line(L"Launch button clicked.");
    // From here until the job starts, a close request waits: the questions
    // below run message loops that may hand this window a WM_CLOSE, and this
    // code still needs the window's state when they return.
    state.job.phase = job_phase::asking;
    launcher_state& launcher = *state.launcher;
    derive_paths(launcher.config, &launcher.paths);
    game_data_source source;
    check_game_data_before_launch(state.window, launcher, &source);
    if (state.job.close_pending) return end_asking(state, L"Launch cancelled.");
    if (source.repair.empty() && !ensure_game_data_source(state.window, launcher, &source)) {
        return end_asking(state, L"Launch cancelled.");
    }
    launch_after_questions(state, std::move(source), false, L"Launch cancelled.", launch_busy_reason());
}

namespace {

// The Verify job, or (rewrite_record) the record written anew.
void run_verify_job(main_window_state& state, bool rewrite_record) {
    launcher_state& launcher = *state.launcher;
    derive_paths(launcher.config, &launcher.paths);
    state.damaged_game_data.clear();
    std::shared_ptr<const job_stop> stop = make_job_stop();
    auto request = std::make_unique<verify_request>();
    request->paths = launcher.paths;
    request->reporter = launch_reporter{state.window};
    request->stop = stop;
    request->rewrite_record = rewrite_record;
    run_job(state, verify_worker, std::move(request), std::move(stop), verify_busy_reason());
}

// After a verification found the record itself damaged: Yes writes it anew
// from the files as they are, so its WARNING ends.
void offer_new_record(main_window_state& state) {
    const std::wstring& question = ui_text(text_id::main_ask_rewrite_record);
    if (MessageBoxW(state.window, question.c_str(), launcher_caption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (state.job.phase != job_phase::idle || state.job.close_question_open) return;
    run_verify_job(state, true);
}

}  // namespace

void start_verification(main_window_state& state) {
    if (state.job.phase != job_phase::idle || state.job.close_question_open) return;
    log_line(L"Verify game data button clicked.");
    run_verify_job(state, false);
}

namespace {

// After a verification found damaged files: Yes repairs them as a launch
// would provide them, without starting the game.
void offer_repair(main_window_state& state, std::vector<std::wstring> damaged) {
    const std::wstring question = ui_format(text_id::main_ask_repair, {std::to_wstring(damaged.size())});
    if (MessageBoxW(state.window, question.c_str(), launcher_caption, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    if (state.job.phase != job_phase::idle || state.job.close_question_open) return;
    state.job.phase = job_phase::asking;
    launcher_state& launcher = *state.launcher;
    derive_paths(launcher.config, &launcher.paths);
    game_data_source source;
    if (!plan_game_data_repair(state.window, launcher, damaged, &source)) return end_asking(state, L"Repair cancelled.");
    launch_after_questions(state, std::move(source), true, L"Repair cancelled.", repair_busy_reason());
}

}  // namespace

void show_job_started(main_window_state& state, unique_handle thread, std::shared_ptr<const job_stop> stop,
                      const wchar_t* busy_reason) {
    if (!thread) {
        enter_idle(&state.job, state.window);
        set_status(state, ui_text(text_id::main_ready).c_str());
        return;
    }
    const bool can_stop = stop != nullptr;
    enter_job_preparing(&state.job, state.window, std::move(thread), std::move(stop), busy_reason);
    follow_shortcut_launch(state);
    // Queued messages of the job are handled after this, so its first status is never overwritten.
    // The focus goes to Cancel, wherever the job was started from (Enter in
    // a settings field, or Verify, which is disabled next).
    show_launch_button(state, cancel_caption(), can_stop ? TRUE : FALSE);
    if (can_stop) focus_control(state, state.launch_button);
    enable_other_buttons(state, false);
    show_default_button(state, GetFocus());
    set_status(state, ui_text(text_id::main_working).c_str());
}

void cancel_job(main_window_state& state) {
    if (!job_can_stop(state.job)) return;
    log_line(L"Cancel button clicked.");
    set_status(state, ui_text(text_id::main_stopping).c_str());
    ask_job_to_stop(state);
}

void finish_job(main_window_state& state) {
    if (!job_running(state.job)) return;
    enter_idle(&state.job, state.window);
    const bool shortcut_closes = shortcut_launch_closes(state);
    if (state.job.close_pending || shortcut_closes) {
        state.job.close_pending = false;
        state.minimised_for_game = false;
        DestroyWindow(state.window);
        return;
    }
    show_launch_button(state, launch_caption(), TRUE);
    enable_other_buttons(state, true);
    return_focus_to_launch(state);
    show_default_button(state, GetFocus());
    set_status(state, ui_text(text_id::main_ready).c_str());
    if (!state.damaged_game_data.empty()) {
        offer_repair(state, std::exchange(state.damaged_game_data, {}));
        return;
    }
    if (std::exchange(state.damaged_record, false)) {
        offer_new_record(state);
        return;
    }
    if (!state.minimised_for_game) return;
    state.minimised_for_game = false;
    if (IsIconic(state.window)) ShowWindow(state.window, SW_RESTORE);
    SetForegroundWindow(state.window);
}

// The launch posts this before its WM_LAUNCHER_DONE, and the window's queue
// keeps that order: when a game fails to start, the worker may have ended by
// the time this is handled, and the done message still brings the window back.
void follow_game(main_window_state& state) {
    if (!job_running(state.job)) return;
    // The game is the player's program: from here the launch is followed to its end.
    if (enter_game_running(&state.job, state.window)) {
        // The stop came after the launch's last look at it.
        log_line(L"The game had already started.");
        if (!state.job.close_pending) set_status(state, status_text_of(launch_phase::launching_game));
    }
    show_launch_button(state, launch_caption(), FALSE);
    if (!state.launcher->config.hide_when_ready || state.minimised_for_game) return;
    // Minimised rather than hidden: the launcher stays in the taskbar, where
    // the player can reach it (and close it) while the game runs.
    state.minimised_for_game = true;
    ShowWindow(state.window, SW_MINIMIZE);
}

// Only the launch restores the desktop resolution, and the game it started
// is followed to its end: a close request during a job is carried out when
// the job has ended. Before the game starts the player may stop the job
// instead of waiting for it. While Launch asks its questions, the close
// waits for their end.
void close_main_window(main_window_state& state) {
    job_lifecycle& job = state.job;
    if (job.phase == job_phase::idle) {
        DestroyWindow(state.window);
        return;
    }
    if (job.phase == job_phase::asking) {
        job.close_pending = true;
        // A search for the game's data is no question to wait for.
        stop_source_search();
        return;
    }
    if (job.close_pending || job.close_question_open) return;
    const bool ask = job_can_stop(job);
    if (ask) {
        job.close_question_open = true;
        const int answer = MessageBoxW(state.window, ui_text(text_id::main_ask_stop_and_close).c_str(),
                                       launcher_caption, MB_YESNO | MB_ICONQUESTION);
        job.close_question_open = false;
        if (answer != IDYES) return;
        // The job may have ended while the question was open.
        if (job.phase == job_phase::idle) {
            DestroyWindow(state.window);
            return;
        }
    }
    job.close_pending = true;
    log_line(L"The launcher will close when the launch has ended.");
    set_status(state, ui_text(text_id::main_closing).c_str());
    // After the line above, so the launch's last line stays last. A game
    // that started while the question was open is not stopped.
    if (ask && job_can_stop(job)) ask_job_to_stop(state);
}

bool may_end_session(const main_window_state& state, LPARAM reason) {
    const bool preparing = state.job.phase == job_phase::preparing || state.job.phase == job_phase::stopping;
    // A forced end cannot be held up; Windows then goes straight to WM_ENDSESSION.
    return !preparing || (reason & ENDSESSION_CRITICAL) != 0;
}

void end_session(main_window_state& state, bool ending) {
    if (!ending) return;
    const job_phase phase = state.job.phase;
    if (phase == job_phase::asking) stop_source_search();
    if (phase != job_phase::preparing && phase != job_phase::stopping) return;
    if (job_can_stop(state.job)) {
        log_line(L"Windows is ending the session: stopping the launch.");
        ask_job_to_stop(state);
    }
    // The process may end as soon as this returns: the job's stop removes
    // what it left half done, so it is given its few seconds here. Nothing
    // the job does waits for this thread.
    wait_for_job_thread(state.job, session_end_wait_ms);
}
