#include "ui/launch_controller.h"

namespace {

using effects = std::vector<job_effect>;

bool preparing_or_stopping(const job_state& s) {
    return s.phase == job_phase::preparing || s.phase == job_phase::stopping;
}

// A close request waiting for the job, or a stop, keeps its text on the status line.
bool job_owns_status(const job_state& s) { return !s.close_pending && s.phase != job_phase::stopping; }

// A question of this window, or one after a verification, is on the screen.
bool question_up(const job_state& s) { return s.close_question_open || s.offer_open; }

void show_status(job_state* s, status_kind kind) { s->status = kind; }

// Launch, from the button or from a press: the questions come first. From
// here until the job starts, a close request waits: the questions run
// message loops that may hand the window a WM_CLOSE.
void begin_launch(job_state* s, effects* out) {
    s->phase = job_phase::asking;
    out->push_back(job_effect::log_launch_clicked);
    out->push_back(job_effect::ask_launch_questions);
}

// The window closes; nothing of its state is left to act on afterwards.
void close_now(job_state* s, effects* out) {
    s->close_pending = false;
    s->minimised_for_game = false;
    out->push_back(job_effect::destroy_window);
}

void stop(job_state* s, effects* out) {
    s->phase = job_phase::stopping;
    out->push_back(job_effect::set_stop);
}

// The close waits for the running job; a job that can still be stopped is
// stopped after the line, so the launch's last line stays last.
void close_when_done(job_state* s, effects* out) {
    s->close_pending = true;
    out->push_back(job_effect::log_close_waits);
    show_status(s, status_kind::closing);
    if (job_can_stop(*s)) stop(s, out);
}

void on_job_done(job_state* s, effects* out) {
    if (preparing_or_stopping(*s)) out->push_back(job_effect::unblock_log_off);
    out->push_back(job_effect::release_job);
    s->phase = job_phase::idle;
    s->can_stop = false;
    bool shortcut_closes = false;
    if (s->shortcut == shortcut_phase::following) {
        shortcut_closes = s->game_ended;
        // WM_QUIT carries an int; the bits of a crash's code (0xC0000005) come through whole.
        if (shortcut_closes) s->exit_code = static_cast<int>(s->game_exit_code);
        s->shortcut = shortcut_phase::none;
        s->game_ended = false;
        s->game_exit_code = 0;
    }
    if (s->close_pending || shortcut_closes) return close_now(s, out);
    show_status(s, status_kind::ready);
    out->push_back(job_effect::return_focus);
    if (s->damaged_files) {
        s->damaged_files = false;
        s->offer_open = true;
        out->push_back(job_effect::offer_repair);
        return;
    }
    if (s->damaged_record) {
        s->damaged_record = false;
        s->offer_open = true;
        out->push_back(job_effect::offer_new_record);
        return;
    }
    if (!s->minimised_for_game) return;
    s->minimised_for_game = false;
    out->push_back(job_effect::restore);
}

void on_game_starting(job_state* s, const job_event& e, effects* out) {
    const bool too_late = s->phase == job_phase::stopping;
    if (preparing_or_stopping(*s)) out->push_back(job_effect::unblock_log_off);
    s->phase = job_phase::game_running;
    if (too_late) {
        out->push_back(job_effect::log_game_already_started);
        if (!s->close_pending) {
            s->status = status_kind::phase;
            s->status_phase = launch_phase::launching_game;
        }
    }
    // Minimised rather than hidden: the launcher stays in the taskbar, where
    // the player can reach it (and close it) while the game runs.
    if (!e.hide_when_ready || s->minimised_for_game) return;
    s->minimised_for_game = true;
    out->push_back(job_effect::minimise);
}

void on_close_requested(job_state* s, effects* out) {
    if (s->offer_open || s->phase == job_phase::asking) {
        // The search before the source window is no question to wait for.
        if (s->phase == job_phase::asking && !s->close_pending) out->push_back(job_effect::stop_search);
        s->close_pending = true;
        return;
    }
    if (s->phase == job_phase::idle) return close_now(s, out);
    if (s->close_pending || s->close_question_open) return;
    if (job_can_stop(*s)) {
        s->close_question_open = true;
        out->push_back(job_effect::ask_stop_and_close);
        return;
    }
    close_when_done(s, out);
}

void on_close_answered(job_state* s, const job_event& e, effects* out) {
    if (!s->close_question_open) return;
    s->close_question_open = false;
    if (!e.yes) return;
    // The job may have ended while the question was open.
    if (s->phase == job_phase::idle) return close_now(s, out);
    // A game that started while the question was open is not stopped.
    close_when_done(s, out);
}

void on_offer_answered(job_state* s, const job_event& e, effects* out) {
    if (!s->offer_open) return;
    s->offer_open = false;
    if (s->close_pending && s->phase == job_phase::idle) return close_now(s, out);
    if (!e.yes || s->phase != job_phase::idle || s->close_question_open) return;
    if (e.damaged_record) {
        out->push_back(job_effect::start_record_rewrite);
        return;
    }
    s->phase = job_phase::asking;
    out->push_back(job_effect::start_repair_questions);
}

void on_search_started(job_state* s) {
    if (s->phase != job_phase::asking || s->search != search_phase::none) return;
    // The focus stays where the player left it: most searches end before
    // anyone could press Cancel, and the questions after it hand it back there.
    s->search = search_phase::running;
    if (!s->close_pending) show_status(s, status_kind::working);
}

void on_search_cancel(job_state* s, effects* out) {
    s->search = search_phase::stopping;
    out->push_back(job_effect::log_cancel_clicked);
    out->push_back(job_effect::stop_search);
    show_status(s, status_kind::stopping);
}

void on_search_ended(job_state* s, effects* out) {
    if (s->search == search_phase::none) return;
    s->search = search_phase::none;
    if (!s->close_pending) show_status(s, status_kind::ready);
    // A Cancel that was disabled by its own press handed the focus to the log.
    out->push_back(job_effect::return_focus);
}

void on_press_arrived(job_state* s, effects* out) {
    if (s->shortcut != shortcut_phase::asked) return;
    if (s->phase != job_phase::idle || question_up(*s)) {
        // The player pressed Launch first: that launch is the player's.
        s->shortcut = shortcut_phase::none;
        return;
    }
    out->push_back(s->shortcut_by_second_start ? job_effect::log_press_from_second_start
                                               : job_effect::log_press_from_command_line);
    // Until its game has run to the end, the launch has failed.
    s->exit_code = 1;
    s->shortcut = shortcut_phase::pressing;
    begin_launch(s, out);
}

void on_job_started(job_state* s, const job_event& e, effects* out) {
    if (s->phase != job_phase::idle && s->phase != job_phase::asking) return;
    s->phase = job_phase::preparing;
    s->search = search_phase::none;
    s->can_stop = e.can_stop;
    s->job = e.job;
    out->push_back(job_effect::block_log_off);
    if (s->shortcut == shortcut_phase::pressing) {
        s->shortcut = shortcut_phase::following;
        s->game_ended = false;
        s->game_exit_code = 0;
    }
    // The focus goes to Cancel, wherever the job was started from (Enter in
    // a settings field, or Verify, which is disabled now).
    if (e.can_stop) out->push_back(job_effect::focus_launch);
    show_status(s, status_kind::working);
}

// Launch's questions ended, or its job did not start: back to idle, or
// closed when a close request came meanwhile.
void on_no_job(job_state* s, effects* out) {
    if (s->phase != job_phase::asking && s->phase != job_phase::idle) return;
    s->phase = job_phase::idle;
    s->search = search_phase::none;
    // No job started: the window stays for the reason.
    if (s->shortcut == shortcut_phase::pressing) s->shortcut = shortcut_phase::none;
    if (s->close_pending) return close_now(s, out);
    show_status(s, status_kind::ready);
}

}  // namespace

bool may_end_session(const job_state& state, bool critical) {
    // A forced end cannot be held up; Windows then goes straight to WM_ENDSESSION.
    return !preparing_or_stopping(state) || critical;
}

job_step next_job_state(const job_state& state, const job_event& e) {
    job_step step{state, {}};
    job_state* s = &step.next;
    effects* out = &step.effects;
    const bool idle_free = s->phase == job_phase::idle && !question_up(*s);
    switch (e.kind) {
        case job_event_kind::launch_pressed:
            if (idle_free) begin_launch(s, out);
            break;
        case job_event_kind::cancel_pressed:
            if (s->phase == job_phase::asking && s->search == search_phase::running) {
                on_search_cancel(s, out);
                break;
            }
            if (!job_can_stop(*s)) break;
            out->push_back(job_effect::log_cancel_clicked);
            show_status(s, status_kind::stopping);
            stop(s, out);
            break;
        case job_event_kind::verify_pressed:
            if (!idle_free) break;
            s->damaged_files = false;
            s->damaged_record = false;
            out->push_back(job_effect::log_verify_clicked);
            out->push_back(job_effect::start_verify);
            break;
        case job_event_kind::save_pressed:
            // Save while a job runs would race the job's own save of the same file.
            if (s->phase == job_phase::idle) out->push_back(job_effect::save_settings);
            break;
        case job_event_kind::report_pressed:
            // While a job runs the log file is closed or still growing, and the
            // report would catch the launch half way.
            if (idle_free) out->push_back(job_effect::save_report);
            break;
        case job_event_kind::press_requested:
            if (s->shortcut != shortcut_phase::none) break;
            s->shortcut = shortcut_phase::asked;
            s->shortcut_by_second_start = false;
            out->push_back(job_effect::post_press);
            break;
        case job_event_kind::second_start_asked:
            // A question of this window is up (e.window_disabled) and waits for the player.
            if (!idle_free || s->shortcut != shortcut_phase::none || e.window_disabled) break;
            s->shortcut = shortcut_phase::asked;
            s->shortcut_by_second_start = true;
            out->push_back(job_effect::post_press);
            break;
        case job_event_kind::press_arrived: on_press_arrived(s, out); break;
        case job_event_kind::search_started: on_search_started(s); break;
        case job_event_kind::search_ended: on_search_ended(s, out); break;
        case job_event_kind::questions_ended:
        case job_event_kind::job_start_failed: on_no_job(s, out); break;
        case job_event_kind::job_started: on_job_started(s, e, out); break;
        case job_event_kind::job_phase_report:
        case job_event_kind::job_progress:
            if (!job_running(*s) || !job_owns_status(*s)) break;
            s->status = e.kind == job_event_kind::job_phase_report ? status_kind::phase : status_kind::progress;
            s->status_phase = e.kind == job_event_kind::job_phase_report ? e.phase : e.progress.phase;
            s->status_progress = e.progress;
            break;
        case job_event_kind::game_starting:
            if (job_running(*s)) on_game_starting(s, e, out);
            break;
        case job_event_kind::game_ended:
            if (!job_running(*s) || s->shortcut != shortcut_phase::following) break;
            s->game_ended = true;
            s->game_exit_code = e.exit_code;
            break;
        case job_event_kind::verified:
            if (!job_running(*s)) break;
            s->damaged_files = e.damaged_files;
            s->damaged_record = e.damaged_record;
            break;
        case job_event_kind::job_done:
            if (job_running(*s)) on_job_done(s, out);
            break;
        case job_event_kind::offer_answered: on_offer_answered(s, e, out); break;
        case job_event_kind::close_requested: on_close_requested(s, out); break;
        case job_event_kind::close_answered: on_close_answered(s, e, out); break;
        case job_event_kind::session_ending:
            if (s->phase == job_phase::asking) out->push_back(job_effect::stop_search);
            if (!preparing_or_stopping(*s)) break;
            if (job_can_stop(*s)) {
                out->push_back(job_effect::log_session_stop);
                stop(s, out);
            }
            // The process may end as soon as the window returns: the job's stop
            // removes what it left half done, so it is given its few seconds.
            out->push_back(job_effect::wait_for_job);
            break;
    }
    return step;
}

job_view view_of(const job_state& state) {
    job_view view;
    switch (state.phase) {
        case job_phase::idle: break;
        case job_phase::asking:
            // The search can be cancelled; the questions after it are windows of their own.
            if (state.search == search_phase::none) break;
            view.launch_reads_cancel = true;
            view.launch_enabled = state.search == search_phase::running;
            view.others_enabled = false;
            break;
        case job_phase::preparing:
            view.launch_reads_cancel = true;
            view.launch_enabled = state.can_stop;
            view.others_enabled = false;
            break;
        case job_phase::stopping:
            view.launch_reads_cancel = true;
            view.launch_enabled = false;
            view.others_enabled = false;
            break;
        case job_phase::game_running:
            view.launch_enabled = false;
            view.others_enabled = false;
            break;
    }
    view.launch_is_default = state.phase == job_phase::idle;
    return view;
}
