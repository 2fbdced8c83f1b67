#include "ui/window_commands_win32.h"

#include <memory>
#include <string>
#include <utility>

#include "common/product_caption.h"
#include "config/ini_file_win32.h"
#include "config/settings_store.h"
#include "gamedata/game_data_check_win32.h"
#include "gamedata/setup_headers_win32.h"
#include "lang/ui_text.h"
#include "logging/log_sink.h"
#include "logging/window_messages.h"
#include "pipeline/launch_request.h"
#include "pipeline/launch_worker_win32.h"
#include "pipeline/verify_worker_win32.h"
#include "ui/default_button_win32.h"
#include "ui/disk_space_win32.h"
#include "ui/game_data_repair_win32.h"
#include "ui/job_view_win32.h"
#include "ui/keyboard_focus_win32.h"
#include "ui/save_report_win32.h"
#include "ui/settings_readback_win32.h"
#include "ui/source_dialog_win32.h"
#include "ui/source_found_win32.h"

namespace {

// How long the end of a session waits for a stopped job: Windows gives a
// program about five seconds once the session ends.
inline constexpr DWORD session_end_wait_ms = 4000;
// How soon the window looks again at a job that said it is done while its
// thread was still returning.
inline constexpr UINT done_recheck_ms = 10;

// What Windows shows beside the launcher when a log-off would cut a job short.
const wchar_t* launch_busy_reason() { return ui_text(text_id::main_busy_launch).c_str(); }
const wchar_t* verify_busy_reason() { return ui_text(text_id::main_busy_verify).c_str(); }
const wchar_t* repair_busy_reason() { return ui_text(text_id::main_busy_repair).c_str(); }

void save_settings(main_window_state& state) {
    read_settings_panel(state);
    launcher_state& launcher = *state.launcher;
    // Failures to store single rows are not reported here; a launch reports them.
    store_settings(launcher.env, launcher.config, &launcher.document);
    log_line(ini_save(launcher.document, launcher.paths.ini_path) ? L"Saved launch-qor-decomp.ini."
                                                                   : L"WARNING: Failed to save launch-qor-decomp.ini.");
}

// Runs a job: request goes to procedure on a thread of its own. The job
// watches stop and reports its end as its last act.
template <class Request>
void run_job(main_window_state& state, LPTHREAD_START_ROUTINE procedure, std::unique_ptr<Request> request,
             std::shared_ptr<const job_stop> stop, const wchar_t* busy_reason) {
    unique_handle thread;
    start_job(procedure, std::move(request), &thread);
    if (!thread) {
        state.running.mailbox.reset();
        return handle_job_event(state, job_event_kind::job_start_failed);
    }
    state.running.thread = std::move(thread);
    state.running.stop = std::move(stop);
    state.running.busy_reason = busy_reason;
    job_event started;
    started.kind = job_event_kind::job_started;
    started.can_stop = state.running.stop != nullptr;
    started.job = state.running.number;
    // Queued messages of the job are handled after this, so its first status is never overwritten.
    handle_job_event(state, started);
}

// Ends the questions of a Launch or a repair that starts no job.
void end_asking(main_window_state& state, const wchar_t* line) {
    log_line(line);
    handle_job_event(state, job_event_kind::questions_ended);
}

// The last steps of a Launch or a repair once its source is settled: a
// close that came during the questions wins, then the free-space guard, the
// settings read back on this thread and the launch job (repair_only: it ends
// after the game data).
void launch_after_questions(main_window_state& state, game_data_source source, bool repair_only,
                            const wchar_t* cancelled_line, const wchar_t* busy_reason) {
    launcher_state& launcher = *state.launcher;
    if (state.job.close_pending) return end_asking(state, cancelled_line);
    // A chosen setup's headers tell what it will write, and which language.
    source.data_language = launcher.config.data_language;
    read_chosen_setup_headers(launcher.paths, &source);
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
    std::unique_ptr<launch_request> request =
        make_launch_request(launcher, std::move(source), stop, reporter_for_next_job(&state.running, state.window));
    request->repair_only = repair_only;
    run_job(state, launch_worker, std::move(request), std::move(stop), busy_reason);
}

void ask_launch_questions(main_window_state& state) {
    launcher_state& launcher = *state.launcher;
    derive_paths(launcher.config, &launcher.paths);
    game_data_source source;
    check_game_data_before_launch(state.window, launcher, &source);
    if (state.job.close_pending) return end_asking(state, L"Launch cancelled.");
    const search_told told = [](void* context, bool started) {
        handle_job_event(*static_cast<main_window_state*>(context),
                         started ? job_event_kind::search_started : job_event_kind::search_ended);
    };
    if (source.repair.empty() && !ensure_game_data_source(state.window, launcher, &source, told, &state)) {
        return end_asking(state, L"Launch cancelled.");
    }
    launch_after_questions(state, std::move(source), false, L"Launch cancelled.", launch_busy_reason());
}

void ask_repair_questions(main_window_state& state) {
    const std::vector<std::wstring> damaged = std::exchange(state.damaged_game_data, {});
    launcher_state& launcher = *state.launcher;
    derive_paths(launcher.config, &launcher.paths);
    game_data_source source;
    if (!plan_game_data_repair(state.window, launcher, damaged, &source)) return end_asking(state, L"Repair cancelled.");
    launch_after_questions(state, std::move(source), true, L"Repair cancelled.", repair_busy_reason());
}

// The Verify job, or (rewrite_record) the record written anew.
void run_verify_job(main_window_state& state, bool rewrite_record) {
    launcher_state& launcher = *state.launcher;
    derive_paths(launcher.config, &launcher.paths);
    state.damaged_game_data.clear();
    std::shared_ptr<const job_stop> stop = make_job_stop();
    auto request = std::make_unique<verify_request>();
    request->paths = launcher.paths;
    request->reporter = reporter_for_next_job(&state.running, state.window);
    request->stop = stop;
    request->rewrite_record = rewrite_record;
    run_job(state, verify_worker, std::move(request), std::move(stop), verify_busy_reason());
}

bool ask_yes_no(const main_window_state& state, const std::wstring& question) {
    return MessageBoxW(state.window, question.c_str(), launcher_caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

void answer(main_window_state& state, job_event_kind kind, bool yes, bool about_record = false) {
    job_event event;
    event.kind = kind;
    event.yes = yes;
    event.damaged_record = about_record;
    handle_job_event(state, event);
}

void carry_out(main_window_state& state, job_effect effect) {
    switch (effect) {
        case job_effect::log_launch_clicked: log_line(L"Launch button clicked."); return;
        case job_effect::log_press_from_command_line:
            log_line(L"Launch asked for on the command line (--launch).");
            return;
        case job_effect::log_press_from_second_start:
            log_line(L"Launch asked for by a second start with --launch.");
            return;
        case job_effect::log_cancel_clicked: log_line(L"Cancel button clicked."); return;
        case job_effect::log_verify_clicked: log_line(L"Verify game data button clicked."); return;
        case job_effect::log_game_already_started: log_line(L"The game had already started."); return;
        case job_effect::log_close_waits: log_line(L"The launcher will close when the launch has ended."); return;
        case job_effect::log_session_stop:
            log_line(L"Windows is ending the session: stopping the launch.");
            return;
        // Posted: a second start waits for the answer, not for the questions.
        case job_effect::post_press: PostMessageW(state.window, WM_LAUNCHER_LAUNCH_ON_START, 0, 0); return;
        case job_effect::ask_launch_questions: ask_launch_questions(state); return;
        case job_effect::start_verify: run_verify_job(state, false); return;
        case job_effect::save_settings: save_settings(state); return;
        case job_effect::save_report: {
            std::wstring path;
            save_bug_report(state.window, *state.launcher, &path);
            return;
        }
        case job_effect::set_stop: SetEvent(stop_event_of(state.running.stop)); return;
        // Not every system keeps a reason (Wine does not); the work goes on either way.
        case job_effect::block_log_off: ShutdownBlockReasonCreate(state.window, state.running.busy_reason); return;
        case job_effect::unblock_log_off: ShutdownBlockReasonDestroy(state.window); return;
        case job_effect::focus_launch:
            focus_control(state, state.launch_button);
            show_default_button(state.window, GetFocus(), enter_default(state));
            return;
        case job_effect::return_focus:
            return_focus_to_launch(state);
            show_default_button(state.window, GetFocus(), enter_default(state));
            return;
        case job_effect::release_job:
            KillTimer(state.window, launcher_done_timer);
            release_job(&state.running);
            return;
        case job_effect::minimise: ShowWindow(state.window, SW_MINIMIZE); return;
        case job_effect::restore:
            if (IsIconic(state.window)) ShowWindow(state.window, SW_RESTORE);
            SetForegroundWindow(state.window);
            return;
        case job_effect::ask_stop_and_close:
            answer(state, job_event_kind::close_answered, ask_yes_no(state, ui_text(text_id::main_ask_stop_and_close)));
            return;
        case job_effect::offer_repair: {
            const std::wstring count = std::to_wstring(state.damaged_game_data.size());
            answer(state, job_event_kind::offer_answered, ask_yes_no(state, ui_format(text_id::main_ask_repair, {count})));
            return;
        }
        // After a verification found the record itself damaged: Yes writes it
        // anew from the files as they are, so its WARNING ends.
        case job_effect::offer_new_record:
            answer(state, job_event_kind::offer_answered, ask_yes_no(state, ui_text(text_id::main_ask_rewrite_record)),
                   true);
            return;
        case job_effect::start_repair_questions: ask_repair_questions(state); return;
        case job_effect::start_record_rewrite: run_verify_job(state, true); return;
        // Nothing the job does waits for this thread.
        case job_effect::wait_for_job: wait_for_job_thread(state.running, session_end_wait_ms); return;
        case job_effect::destroy_window: DestroyWindow(state.window); return;
        case job_effect::stop_search: stop_source_search(); return;
    }
}

// The reports the running job left in its mailbox, in their order.
void take_job_reports(main_window_state& state) {
    const HWND window = state.window;
    for (job_report& report : take_reports(state.running.mailbox.get())) {
        job_event event;
        event.phase = report.phase;
        event.progress = report.progress;
        switch (report.kind) {
            case job_report_kind::phase: event.kind = job_event_kind::job_phase_report; break;
            case job_report_kind::progress: event.kind = job_event_kind::job_progress; break;
            case job_report_kind::game_starting:
                event.kind = job_event_kind::game_starting;
                event.hide_when_ready = state.launcher->config.hide_when_ready;
                break;
            case job_report_kind::game_ended:
                event.kind = job_event_kind::game_ended;
                event.exit_code = report.exit_code;
                break;
            case job_report_kind::verified:
                event.kind = job_event_kind::verified;
                event.damaged_files = !report.damaged.empty();
                event.damaged_record = report.record_damaged;
                // Kept until the verification's job has ended: the repair question comes then.
                state.damaged_game_data = std::move(report.damaged);
                break;
        }
        handle_job_event(state, event);
        if (!IsWindow(window) || !state.running.mailbox) return;
    }
}

}  // namespace

void handle_job_event(main_window_state& state, const job_event& event) {
    job_step step = next_job_state(state.job, event);
    state.job = step.next;
    show_job_state(state);
    // An effect may ask a question, whose answer is an event of its own; a
    // close may come of it, which takes the window and this state with it.
    const HWND window = state.window;
    for (job_effect effect : step.effects) {
        carry_out(state, effect);
        if (effect == job_effect::destroy_window || !IsWindow(window)) return;
    }
}

void handle_job_event(main_window_state& state, job_event_kind kind) {
    job_event event;
    event.kind = kind;
    handle_job_event(state, event);
}

void on_button(main_window_state& state, int id) {
    if (id == IDC_SAVE) handle_job_event(state, job_event_kind::save_pressed);
    if (id == IDC_VERIFY) handle_job_event(state, job_event_kind::verify_pressed);
    if (id == IDC_REPORT) handle_job_event(state, job_event_kind::report_pressed);
    if (id == IDC_LAUNCH) {
        // The press means what the button shows.
        handle_job_event(state, view_of(state.job).launch_reads_cancel ? job_event_kind::cancel_pressed
                                                                       : job_event_kind::launch_pressed);
    }
}

void on_job_message(main_window_state& state, UINT message, WPARAM wparam) {
    // Anyone can post these: only the number of the job that runs counts,
    // and nothing else of the message is read.
    if (!job_running(state.job) || !state.running.mailbox || wparam != static_cast<WPARAM>(state.running.number)) {
        return;
    }
    const HWND window = state.window;
    take_job_reports(state);
    if (!IsWindow(window) || (message != WM_LAUNCHER_DONE && message != WM_TIMER)) return;
    if (!job_running(state.job) || !state.running.mailbox || !is_done(state.running.mailbox.get())) return;
    // Done is the job's last act: its thread is returning, and is looked at
    // again soon when it has not quite ended yet.
    if (!job_thread_ended(state.running)) {
        SetTimer(window, launcher_done_timer, done_recheck_ms, nullptr);
        return;
    }
    handle_job_event(state, job_event_kind::job_done);
}

bool on_launch_asked(main_window_state& state) {
    const bool free = state.job.shortcut == shortcut_phase::none;
    job_event event;
    event.kind = job_event_kind::second_start_asked;
    // Disabled: a box of this window is up, and waits for the player.
    event.window_disabled = !IsWindowEnabled(state.window);
    handle_job_event(state, event);
    return free && state.job.shortcut == shortcut_phase::asked;
}
