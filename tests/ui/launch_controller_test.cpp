// The launch controller's transitions: every event in every state the
// window can be in. A pair the table does not name must change nothing.
#include "ui/launch_controller.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using E = job_effect;
using K = job_event_kind;

// Builds a named state by changing only the fields that matter to it. Everything the callback
// leaves alone keeps job_state's own default, so a changed default reaches each state made here.
job_state with(std::function<void(job_state&)> change) {
    job_state s;
    change(s);
    return s;
}

// The states the window can be in, by name.
const std::map<std::string, job_state>& states() {
    // Built once, on the first call, and shared read-only from then on; a test that needs a
    // variation copies an entry first. The keys are what the table's rows and the button test
    // refer to, so a renamed key has to be renamed there too.
    static const std::map<std::string, job_state> all = {
        {"idle", job_state{}},
        {"idle, offer open", with([](job_state& s) { s.offer_open = true; })},
        {"idle, press asked", with([](job_state& s) { s.shortcut = shortcut_phase::asked; })},
        {"idle, minimised", with([](job_state& s) { s.minimised_for_game = true; })},
        {"asking", with([](job_state& s) { s.phase = job_phase::asking; })},
        {"asking, close pending", with([](job_state& s) { s.phase = job_phase::asking; s.close_pending = true; })},
        {"asking for the shortcut", with([](job_state& s) {
             // The same fields that press_arrived sets in "idle, press asked": the press is being
             // carried out, and the exit code is already 1 in case no game follows.
             s.phase = job_phase::asking;
             s.shortcut = shortcut_phase::pressing;
             s.exit_code = 1;
         })},
        {"searching", with([](job_state& s) {
             // A search is no phase of its own: the phase stays asking, and the search field with
             // the status line tells it from an ordinary question.
             s.phase = job_phase::asking;
             s.search = search_phase::running;
             s.status = status_kind::working;
         })},
        {"searching, cancelled", with([](job_state& s) {
             s.phase = job_phase::asking;
             s.search = search_phase::stopping;
             s.status = status_kind::stopping;
         })},
        {"preparing", with([](job_state& s) {
             // The job's number is 4 while event_of carries 5. A step that takes the number over
             // from the event therefore shows as a change, which only job_started may make.
             s.phase = job_phase::preparing;
             s.can_stop = true;
             s.job = 4;
             s.status = status_kind::working;
         })},
        {"preparing, no stop", with([](job_state& s) {
             // can_stop is left at its default here; that alone is why Launch is disabled as
             // Cancel in this state and enabled in "preparing".
             s.phase = job_phase::preparing;
             s.job = 4;
             s.status = status_kind::working;
         })},
        {"preparing, close question", with([](job_state& s) {
             s.phase = job_phase::preparing;
             s.can_stop = true;
             s.job = 4;
             s.close_question_open = true;
         })},
        {"preparing, damage found", with([](job_state& s) {
             s.phase = job_phase::preparing;
             s.can_stop = true;
             s.job = 4;
             s.damaged_files = true;
         })},
        {"stopping", with([](job_state& s) {
             s.phase = job_phase::stopping;
             s.can_stop = true;
             s.job = 4;
             s.status = status_kind::stopping;
         })},
        {"game running", with([](job_state& s) {
             // can_stop stays true after the game has started, as game_starting leaves it. What
             // can still be cancelled must thus be judged by the phase as well, not by can_stop
             // alone.
             s.phase = job_phase::game_running;
             s.can_stop = true;
             s.job = 4;
         })},
        {"game running, close pending", with([](job_state& s) {
             s.phase = job_phase::game_running;
             s.can_stop = true;
             s.job = 4;
             s.close_pending = true;
             s.status = status_kind::closing;
         })},
        {"following the shortcut", with([](job_state& s) {
             s.phase = job_phase::game_running;
             s.job = 4;
             s.shortcut = shortcut_phase::following;
             s.exit_code = 1;
         })},
        {"following, game ended", with([](job_state& s) {
             // The game's own code is kept apart from exit_code, which stays 1 until job_done
             // copies the one into the other.
             s.phase = job_phase::game_running;
             s.job = 4;
             s.shortcut = shortcut_phase::following;
             s.game_ended = true;
             s.game_exit_code = 0xC0000005u;
             s.exit_code = 1;
         })},
    };
    return all;
}

// An event of the given kind with its other fields filled too, whether the kind uses them or not,
// so a step that reads a field it should ignore shows up as an unexpected change. The values
// differ on purpose: job 5 against the states' 4, and converting_dialog as the phase against
// extracting inside the progress. hide_when_ready, window_disabled and damaged_record keep their
// defaults; the second test sets those.
job_event event_of(K kind) {
    job_event e;
    e.kind = kind;
    e.can_stop = true;
    e.job = 5;
    e.phase = launch_phase::converting_dialog;
    e.progress = launch_progress{launch_phase::extracting, 3, 9};
    e.exit_code = 7;
    e.damaged_files = true;
    e.yes = true;
    return e;
}

// The test walks this list, not the enumeration. A new kind has to be added here as well, or
// neither its rows nor its absence from the table would be tried. The order has no meaning.
const std::vector<K> every_event = {
    K::launch_pressed,   K::cancel_pressed,  K::verify_pressed,     K::save_pressed,     K::report_pressed,
    K::press_requested,  K::press_arrived,   K::second_start_asked, K::search_started,   K::search_ended,
    K::questions_ended,  K::job_started,
    K::job_start_failed, K::job_phase_report, K::job_progress,      K::game_starting,    K::game_ended,
    K::verified,         K::job_done,        K::offer_answered,     K::close_requested,  K::close_answered,
    K::session_ending,
};

// One expected transition. The state must be a key of states(); next edits a copy of that state,
// so each field it does not touch is expected to stay as it was. The effects are compared in
// order, not as a set.
struct row {
    const char* state;
    K event;
    std::function<void(job_state&)> next;  // from the state as it was
    std::vector<job_effect> effects;
};

// Clears only what belongs to a running job or question. The job's number, the shortcut and a
// pending close stay, so rows that end those as well must do it themselves. In "idle, press asked"
// this keeps the shortcut at asked, because its press has yet to arrive.
void to_idle_ready(job_state& s) {
    s.phase = job_phase::idle;
    s.can_stop = false;
    s.status = status_kind::ready;
}

// A job of number 5 runs, as job_started leaves it.
void started(job_state& s) {
    // The 5 is event_of's number replacing the old one. close_pending is not touched, so a close
    // requested during the questions is still pending once the job runs.
    s.phase = job_phase::preparing;
    s.can_stop = true;
    s.job = 5;
    s.status = status_kind::working;
}

// Not used for "asking, close pending": there the search runs too, but the status line is left as
// it was.
void searching(job_state& s) {
    s.search = search_phase::running;
    s.status = status_kind::working;
}

// The end of a search is not the end of the questions: the phase stays asking, and only
// questions_ended, job_start_failed or job_started leaves it.
void search_over(job_state& s) {
    s.search = search_phase::none;
    s.status = status_kind::ready;
}

// A phase report takes status_phase from the event's phase and stores the event's progress beside
// it, here 3 of 9. The states "stopping" and "game running, close pending" have no row with it, so
// a late report cannot overwrite the text about stopping or closing.
void phase_shown(job_state& s) {
    s.status = status_kind::phase;
    s.status_phase = launch_phase::converting_dialog;
    s.status_progress = launch_progress{launch_phase::extracting, 3, 9};
}

// For progress, status_phase comes from inside the progress record (extracting), not from the
// event's phase (converting_dialog). Mixing up the two sources would fail here.
void progress_shown(job_state& s) {
    s.status = status_kind::progress;
    s.status_phase = launch_phase::extracting;
    s.status_progress = launch_progress{launch_phase::extracting, 3, 9};
}

// The expected behaviour, one row for each pair that does something or that is worth naming
// although it does nothing. The rows live in a static because the test keeps pointers to them. A
// pair that is not listed is still tested: it must leave the state and the effects untouched.
const std::vector<row>& table() {
    static const std::vector<row> rows = {
        // Launch, Verify, Save and Save report while nothing runs.
        {"idle", K::launch_pressed, [](job_state& s) { s.phase = job_phase::asking; },
         {E::log_launch_clicked, E::ask_launch_questions}},
        {"idle, minimised", K::launch_pressed, [](job_state& s) { s.phase = job_phase::asking; },
         {E::log_launch_clicked, E::ask_launch_questions}},
        {"idle, press asked", K::launch_pressed, [](job_state& s) { s.phase = job_phase::asking; },
         {E::log_launch_clicked, E::ask_launch_questions}},
        {"idle", K::verify_pressed, [](job_state&) {}, {E::log_verify_clicked, E::start_verify}},
        {"idle, minimised", K::verify_pressed, [](job_state&) {}, {E::log_verify_clicked, E::start_verify}},
        {"idle, press asked", K::verify_pressed, [](job_state&) {}, {E::log_verify_clicked, E::start_verify}},
        {"idle", K::save_pressed, [](job_state&) {}, {E::save_settings}},
        {"idle, offer open", K::save_pressed, [](job_state&) {}, {E::save_settings}},
        {"idle, press asked", K::save_pressed, [](job_state&) {}, {E::save_settings}},
        {"idle, minimised", K::save_pressed, [](job_state&) {}, {E::save_settings}},
        {"idle", K::report_pressed, [](job_state&) {}, {E::save_report}},
        {"idle, press asked", K::report_pressed, [](job_state&) {}, {E::save_report}},
        {"idle, minimised", K::report_pressed, [](job_state&) {}, {E::save_report}},
        // The shortcut's press: asked for, then arriving.
        {"idle", K::press_requested, [](job_state& s) { s.shortcut = shortcut_phase::asked; }, {E::post_press}},
        {"idle, offer open", K::press_requested, [](job_state& s) { s.shortcut = shortcut_phase::asked; },
         {E::post_press}},
        {"idle, minimised", K::press_requested, [](job_state& s) { s.shortcut = shortcut_phase::asked; },
         {E::post_press}},
        {"asking", K::press_requested, [](job_state& s) { s.shortcut = shortcut_phase::asked; }, {E::post_press}},
        {"asking, close pending", K::press_requested, [](job_state& s) { s.shortcut = shortcut_phase::asked; },
         {E::post_press}},
        {"preparing", K::press_requested, [](job_state& s) { s.shortcut = shortcut_phase::asked; }, {E::post_press}},
        {"preparing, no stop", K::press_requested, [](job_state& s) { s.shortcut = shortcut_phase::asked; },
         {E::post_press}},
        {"preparing, close question", K::press_requested, [](job_state& s) { s.shortcut = shortcut_phase::asked; },
         {E::post_press}},
        {"preparing, damage found", K::press_requested, [](job_state& s) { s.shortcut = shortcut_phase::asked; },
         {E::post_press}},
        {"stopping", K::press_requested, [](job_state& s) { s.shortcut = shortcut_phase::asked; }, {E::post_press}},
        {"game running", K::press_requested, [](job_state& s) { s.shortcut = shortcut_phase::asked; },
         {E::post_press}},
        {"game running, close pending", K::press_requested,
         [](job_state& s) { s.shortcut = shortcut_phase::asked; }, {E::post_press}},
        {"idle", K::second_start_asked,
         [](job_state& s) {
             // Same request as press_requested, with a mark that later picks the other log line
             // when the press arrives. Only the two idle states listed here accept a second start;
             // with a question open, a press already asked for or a job running, it changes
             // nothing.
             s.shortcut = shortcut_phase::asked;
             s.shortcut_by_second_start = true;
         },
         {E::post_press}},
        {"idle, minimised", K::second_start_asked,
         [](job_state& s) {
             s.shortcut = shortcut_phase::asked;
             s.shortcut_by_second_start = true;
         },
         {E::post_press}},
        {"idle, press asked", K::press_arrived,
         [](job_state& s) {
             // The exit code becomes 1 before anything can go wrong. In these rows only a game
             // that ran to its end replaces it, so a launch given up during its questions still
             // reports 1.
             s.shortcut = shortcut_phase::pressing;
             s.exit_code = 1;
             s.phase = job_phase::asking;
         },
         {E::log_press_from_command_line, E::log_launch_clicked, E::ask_launch_questions}},
        // Launch's questions end without a job.
        {"asking", K::questions_ended, to_idle_ready, {}},
        {"asking", K::job_start_failed, to_idle_ready, {}},
        {"idle", K::questions_ended, to_idle_ready, {}},
        {"idle", K::job_start_failed, to_idle_ready, {}},
        {"idle, minimised", K::questions_ended, to_idle_ready, {}},
        {"idle, minimised", K::job_start_failed, to_idle_ready, {}},
        {"idle, press asked", K::questions_ended, to_idle_ready, {}},
        {"idle, press asked", K::job_start_failed, to_idle_ready, {}},
        {"idle, offer open", K::questions_ended, to_idle_ready, {}},
        {"idle, offer open", K::job_start_failed, to_idle_ready, {}},
        {"asking for the shortcut", K::questions_ended,
         [](job_state& s) {
             // The shortcut's launch is over, so its mark goes and a later click on Launch counts
             // as the player's own. exit_code is not reset, and no effect closes the window.
             to_idle_ready(s);
             s.shortcut = shortcut_phase::none;
         },
         {}},
        {"asking for the shortcut", K::job_start_failed,
         [](job_state& s) {
             to_idle_ready(s);
             s.shortcut = shortcut_phase::none;
         },
         {}},
        {"asking, close pending", K::questions_ended, [](job_state& s) {
             // The close that waited for the questions now happens. The pending flag is cleared in
             // the same step, so it cannot ask for a second destroy_window.
             s.phase = job_phase::idle;
             s.close_pending = false;
         }, {E::destroy_window}},
        {"asking, close pending", K::job_start_failed, [](job_state& s) {
             s.phase = job_phase::idle;
             s.close_pending = false;
         }, {E::destroy_window}},
        {"asking, close pending", K::close_requested, [](job_state&) {}, {}},
        // A job starts.
        {"asking", K::job_started, started, {E::block_log_off, E::focus_launch}},
        {"asking, close pending", K::job_started, started, {E::block_log_off, E::focus_launch}},
        {"idle", K::job_started, started, {E::block_log_off, E::focus_launch}},
        {"idle, minimised", K::job_started, started, {E::block_log_off, E::focus_launch}},
        {"idle, press asked", K::job_started, started, {E::block_log_off, E::focus_launch}},
        {"idle, offer open", K::job_started, started, {E::block_log_off, E::focus_launch}},
        {"asking for the shortcut", K::job_started,
         [](job_state& s) {
             // From pressing to following: this is what lets job_done later end the program with
             // the game's code. A job started without the shortcut never gets there and leaves the
             // window open.
             started(s);
             s.shortcut = shortcut_phase::following;
         },
         {E::block_log_off, E::focus_launch}},
        // Cancel, while the job can still be stopped.
        {"preparing", K::cancel_pressed,
         [](job_state& s) {
             // Cancel only asks the job to stop. The job still runs, so its number and can_stop
             // stay, and log-off remains blocked until job_done or game_starting lifts the block.
             s.phase = job_phase::stopping;
             s.status = status_kind::stopping;
         },
         {E::log_cancel_clicked, E::set_stop}},
        {"preparing, damage found", K::cancel_pressed,
         [](job_state& s) {
             s.phase = job_phase::stopping;
             s.status = status_kind::stopping;
         },
         {E::log_cancel_clicked, E::set_stop}},
        {"preparing, close question", K::cancel_pressed,
         [](job_state& s) {
             // close_question_open stays true, since the box has not been answered yet;
             // close_answered is the event that clears it.
             s.phase = job_phase::stopping;
             s.status = status_kind::stopping;
         },
         {E::log_cancel_clicked, E::set_stop}},
        // The job's reports of phase and progress: shown while the job owns the line.
        {"preparing", K::job_phase_report, phase_shown, {}},
        {"preparing", K::job_progress, progress_shown, {}},
        {"preparing, no stop", K::job_phase_report, phase_shown, {}},
        {"preparing, no stop", K::job_progress, progress_shown, {}},
        {"preparing, close question", K::job_phase_report, phase_shown, {}},
        {"preparing, close question", K::job_progress, progress_shown, {}},
        {"preparing, damage found", K::job_phase_report, phase_shown, {}},
        {"preparing, damage found", K::job_progress, progress_shown, {}},
        {"game running", K::job_phase_report, phase_shown, {}},
        {"game running", K::job_progress, progress_shown, {}},
        {"following the shortcut", K::job_phase_report, phase_shown, {}},
        {"following the shortcut", K::job_progress, progress_shown, {}},
        {"following, game ended", K::job_phase_report, phase_shown, {}},
        {"following, game ended", K::job_progress, progress_shown, {}},
        // The game starts: nothing left to cancel; too late for a stop.
        {"preparing", K::game_starting, [](job_state& s) { s.phase = job_phase::game_running; },
         {E::unblock_log_off}},
        {"preparing, no stop", K::game_starting, [](job_state& s) { s.phase = job_phase::game_running; },
         {E::unblock_log_off}},
        {"preparing, close question", K::game_starting, [](job_state& s) { s.phase = job_phase::game_running; },
         {E::unblock_log_off}},
        {"preparing, damage found", K::game_starting, [](job_state& s) { s.phase = job_phase::game_running; },
         {E::unblock_log_off}},
        {"stopping", K::game_starting,
         [](job_state& s) {
             // The stop came too late. The line reads "stopping" at this point and must be
             // corrected to launching_game, whereas the rows that come from preparing have no such
             // text to replace and leave the status alone.
             s.phase = job_phase::game_running;
             s.status = status_kind::phase;
             s.status_phase = launch_phase::launching_game;
         },
         {E::unblock_log_off, E::log_game_already_started}},
        {"game running", K::game_starting, [](job_state&) {}, {}},
        {"game running, close pending", K::game_starting, [](job_state&) {}, {}},
        {"following the shortcut", K::game_starting, [](job_state&) {}, {}},
        {"following, game ended", K::game_starting, [](job_state&) {}, {}},
        // The shortcut's game ends: its exit code is kept.
        {"following the shortcut", K::game_ended,
         [](job_state& s) {
             // The game's end is not the job's end: the phase stays game_running until job_done.
             // In plain "game running" this event has no row, as the code is kept only for a
             // launch that follows the shortcut.
             s.game_ended = true;
             s.game_exit_code = 7;
         },
         {}},
        {"following, game ended", K::game_ended, [](job_state& s) { s.game_exit_code = 7; }, {}},
        // The verification's findings wait for the job's end.
        {"preparing", K::verified, [](job_state& s) { s.damaged_files = true; }, {}},
        {"preparing, no stop", K::verified, [](job_state& s) { s.damaged_files = true; }, {}},
        {"preparing, close question", K::verified, [](job_state& s) { s.damaged_files = true; }, {}},
        {"preparing, damage found", K::verified, [](job_state&) {}, {}},
        {"stopping", K::verified, [](job_state& s) { s.damaged_files = true; }, {}},
        {"game running", K::verified, [](job_state& s) { s.damaged_files = true; }, {}},
        {"game running, close pending", K::verified, [](job_state& s) { s.damaged_files = true; }, {}},
        {"following the shortcut", K::verified, [](job_state& s) { s.damaged_files = true; }, {}},
        {"following, game ended", K::verified, [](job_state& s) { s.damaged_files = true; }, {}},
        // The job's end.
        {"preparing", K::job_done, to_idle_ready, {E::unblock_log_off, E::release_job, E::return_focus}},
        {"preparing, no stop", K::job_done, to_idle_ready, {E::unblock_log_off, E::release_job, E::return_focus}},
        {"preparing, close question", K::job_done, to_idle_ready,
         {E::unblock_log_off, E::release_job, E::return_focus}},
        {"preparing, damage found", K::job_done,
         [](job_state& s) {
             // The finding turns into an open offer, and damaged_files is cleared so that the next
             // job starts without it. offer_repair comes last: the question may only appear once
             // the old job is released and the focus is back.
             to_idle_ready(s);
             s.damaged_files = false;
             s.offer_open = true;
         },
         {E::unblock_log_off, E::release_job, E::return_focus, E::offer_repair}},
        {"stopping", K::job_done, to_idle_ready, {E::unblock_log_off, E::release_job, E::return_focus}},
        {"game running", K::job_done, to_idle_ready, {E::release_job, E::return_focus}},
        {"game running, close pending", K::job_done, [](job_state& s) {
             // to_idle_ready would not do here, because it would set the status to ready while
             // this state keeps closing. No unblock_log_off is expected either: game_starting has
             // lifted the block already.
             s.phase = job_phase::idle;
             s.can_stop = false;
             s.close_pending = false;
         }, {E::release_job, E::destroy_window}},
        // A shortcut launch whose game did not run to its end leaves the window open.
        {"following the shortcut", K::job_done,
         [](job_state& s) {
             // game_ended is false here, so there is no code to pass on: exit_code stays 1, and
             // the window stays open with whatever it shows.
             to_idle_ready(s);
             s.shortcut = shortcut_phase::none;
         },
         {E::release_job, E::return_focus}},
        {"following, game ended", K::job_done,
         [](job_state& s) {
             // The unsigned code is carried over bit for bit. 0xC0000005 is 3221225477 as an
             // unsigned number and becomes -1073741819 in a 32-bit int. Both game fields go back
             // to their empty values, and the window closes without returning the focus.
             s.phase = job_phase::idle;
             s.shortcut = shortcut_phase::none;
             s.game_ended = false;
             s.game_exit_code = 0;
             s.exit_code = static_cast<int>(0xC0000005u);
         },
         {E::release_job, E::destroy_window}},
        // The question after a verification.
        {"idle, offer open", K::offer_answered,
         [](job_state& s) {
             // This is the outcome for yes with no close pending and damaged_record unset. The
             // other three ways (no, a damaged record, a close that waited) are in the second
             // test.
             s.offer_open = false;
             s.phase = job_phase::asking;
         },
         {E::start_repair_questions}},
        {"idle, offer open", K::close_requested, [](job_state& s) { s.close_pending = true; }, {}},
        // Close.
        {"idle", K::close_requested, [](job_state&) {}, {E::destroy_window}},
        {"idle, press asked", K::close_requested, [](job_state&) {}, {E::destroy_window}},
        {"idle, minimised", K::close_requested, [](job_state& s) { s.minimised_for_game = false; },
         {E::destroy_window}},
        {"asking", K::close_requested, [](job_state& s) { s.close_pending = true; }, {E::stop_search}},
        {"asking for the shortcut", K::close_requested, [](job_state& s) { s.close_pending = true; }, {E::stop_search}},
        {"preparing", K::close_requested, [](job_state& s) { s.close_question_open = true; },
         {E::ask_stop_and_close}},
        {"preparing, damage found", K::close_requested, [](job_state& s) { s.close_question_open = true; },
         {E::ask_stop_and_close}},
        {"preparing, no stop", K::close_requested,
         [](job_state& s) {
             // A job that cannot be stopped gets no question, as neither answer could be carried
             // out. The close is remembered instead, and the phase stays preparing until the job
             // ends.
             s.close_pending = true;
             s.status = status_kind::closing;
         },
         {E::log_close_waits}},
        {"stopping", K::close_requested,
         [](job_state& s) {
             // The stop is already set, so it is not set again and nothing is asked; only the text
             // changes from stopping to closing.
             s.close_pending = true;
             s.status = status_kind::closing;
         },
         {E::log_close_waits}},
        {"game running", K::close_requested,
         [](job_state& s) {
             // can_stop is still true in this state, yet no stop is set: closing the window must
             // not end a job whose game is running. A second close finds "game running, close
             // pending", which has no row for it, so the log line is not repeated.
             s.close_pending = true;
             s.status = status_kind::closing;
         },
         {E::log_close_waits}},
        {"following the shortcut", K::close_requested,
         [](job_state& s) {
             s.close_pending = true;
             s.status = status_kind::closing;
         },
         {E::log_close_waits}},
        {"following, game ended", K::close_requested,
         [](job_state& s) {
             s.close_pending = true;
             s.status = status_kind::closing;
         },
         {E::log_close_waits}},
        {"preparing, close question", K::close_answered,
         [](job_state& s) {
             // Yes does two things in one step: it leaves the close pending for the job's end, and
             // it stops the job. The status is closing, not stopping, so the line tells the player
             // what the wait is for.
             s.close_question_open = false;
             s.close_pending = true;
             s.status = status_kind::closing;
             s.phase = job_phase::stopping;
         },
         {E::log_close_waits, E::set_stop}},
        // The end of the session: a preparing job is stopped and given its seconds.
        {"preparing", K::session_ending, [](job_state& s) { s.phase = job_phase::stopping; },
         {E::log_session_stop, E::set_stop, E::wait_for_job}},
        {"preparing, damage found", K::session_ending, [](job_state& s) { s.phase = job_phase::stopping; },
         {E::log_session_stop, E::set_stop, E::wait_for_job}},
        {"preparing, close question", K::session_ending, [](job_state& s) { s.phase = job_phase::stopping; },
         {E::log_session_stop, E::set_stop, E::wait_for_job}},
        {"preparing, no stop", K::session_ending, [](job_state&) {}, {E::wait_for_job}},
        {"stopping", K::session_ending, [](job_state&) {}, {E::wait_for_job}},
        // Asking: the search for the game's data stops; the questions end by themselves.
        {"asking", K::session_ending, [](job_state&) {}, {E::stop_search}},
        {"asking, close pending", K::session_ending, [](job_state&) {}, {E::stop_search}},
        {"asking for the shortcut", K::session_ending, [](job_state&) {}, {E::stop_search}},
        // The search before the source window: Launch reads Cancel, which stops it.
        {"asking", K::search_started, searching, {}},
        {"asking, close pending", K::search_started, [](job_state& s) { s.search = search_phase::running; }, {}},
        {"asking for the shortcut", K::search_started, searching, {}},
        {"searching", K::cancel_pressed,
         [](job_state& s) {
             // The phase stays asking until the search reports its own end. A second Cancel has no
             // row in "searching, cancelled" and therefore does nothing.
             s.search = search_phase::stopping;
             s.status = status_kind::stopping;
         },
         {E::log_cancel_clicked, E::stop_search}},
        {"searching", K::search_ended, search_over, {E::return_focus}},
        {"searching, cancelled", K::search_ended, search_over, {E::return_focus}},
        // Otherwise the search is asking as any question is.
        {"searching", K::press_requested, [](job_state& s) { s.shortcut = shortcut_phase::asked; }, {E::post_press}},
        {"searching, cancelled", K::press_requested, [](job_state& s) { s.shortcut = shortcut_phase::asked; },
         {E::post_press}},
        {"searching", K::questions_ended, [](job_state& s) { to_idle_ready(s); s.search = search_phase::none; }, {}},
        {"searching", K::job_start_failed, [](job_state& s) { to_idle_ready(s); s.search = search_phase::none; }, {}},
        {"searching, cancelled", K::questions_ended,
         [](job_state& s) { to_idle_ready(s); s.search = search_phase::none; }, {}},
        {"searching, cancelled", K::job_start_failed,
         [](job_state& s) { to_idle_ready(s); s.search = search_phase::none; }, {}},
        {"searching", K::job_started, [](job_state& s) { started(s); s.search = search_phase::none; },
         {E::block_log_off, E::focus_launch}},
        {"searching, cancelled", K::job_started, [](job_state& s) { started(s); s.search = search_phase::none; },
         {E::block_log_off, E::focus_launch}},
        {"searching", K::close_requested, [](job_state& s) { s.close_pending = true; }, {E::stop_search}},
        {"searching, cancelled", K::close_requested, [](job_state& s) { s.close_pending = true; }, {E::stop_search}},
        {"searching", K::session_ending, [](job_state&) {}, {E::stop_search}},
        {"searching, cancelled", K::session_ending, [](job_state&) {}, {E::stop_search}},
    };
    return rows;
}

// Turns effects into text so that a failed comparison shows both lists as enum numbers in order.
// The space after each number keeps neighbours apart: without it, 1 then 12 and 11 then 2 would
// both read 112. An empty list gives an empty string.
std::string effects_text(const std::vector<job_effect>& effects) {
    std::string text;
    for (job_effect e : effects) text += std::to_string(static_cast<int>(e)) + " ";
    return text;
}

}  // namespace

// Checks the table itself first, then runs the full product of 18 states and 23 events, 414 steps,
// through next_job_state. Each step is compared with its row, or with "no change" if there is
// none.
TEST(LaunchController, EveryEventInEveryStateDoesWhatTheTableSaysAndNothingElse) {
    // Maps a state's name and an event's number to the row. The pointers stay valid because
    // table() hands out one static vector that nobody changes.
    std::map<std::pair<std::string, int>, const row*> listed;
    for (const row& r : table()) {
        // A misspelt state name would otherwise never be looked up, and its row would pass without
        // having been tested.
        ASSERT_TRUE(states().count(r.state)) << r.state;
        // emplace keeps the first entry and reports false for a repeated key, so a second row for
        // the same pair stops the test instead of being ignored.
        ASSERT_TRUE(listed.emplace(std::make_pair(std::string(r.state), static_cast<int>(r.event)), &r).second)
            << "listed twice: " << r.state << " / " << static_cast<int>(r.event);
    }
    for (const auto& [name, state] : states()) {
        for (K kind : every_event) {
            // Names the pair in each failure below; without it a failure would not tell which of
            // the many steps went wrong.
            SCOPED_TRACE(name + " / event " + std::to_string(static_cast<int>(kind)));
            const job_step step = next_job_state(state, event_of(kind));
            const auto found = listed.find({name, static_cast<int>(kind)});
            // Starts out as an unchanged copy with no effects, which is already the right
            // expectation for a pair without a row. Only a row that is found alters it.
            job_state expected = state;
            std::vector<job_effect> effects;
            if (found != listed.end()) {
                found->second->next(expected);
                effects = found->second->effects;
            }
            // Compares whole states, so a field changed by accident fails as well. The message
            // does not say which field differs; the trace gives the pair to look at.
            EXPECT_TRUE(step.next == expected);
            EXPECT_EQ(effects_text(step.effects), effects_text(effects));
            // Nothing follows the window's end: its state goes with it.
            for (std::size_t i = 0; i + 1 < step.effects.size(); ++i) {
                // The bound i + 1 < size() leaves out the last effect, the one place where
                // destroy_window may stand. It also copes with an empty list, where size() - 1
                // would wrap round to a huge number.
                EXPECT_NE(step.effects[i], E::destroy_window);
            }
        }
    }
}

// The answers and the events whose fields change the outcome, beside the table's defaults.
TEST(LaunchController, AnswersAndFieldsTakeTheOtherWay) {
    // at() throws on an unknown name, so a typing error fails the test rather than trying a
    // default state.
    const auto step = [](const char* state, job_event e) { return next_job_state(states().at(state), e); };
    job_event no = event_of(K::close_answered);
    // event_of answers yes, so a no has to be set explicitly. It only closes the question: the job
    // goes on preparing, with no stop and no pending close effect.
    no.yes = false;
    const job_step kept_open = step("preparing, close question", no);
    EXPECT_FALSE(kept_open.next.close_question_open);
    EXPECT_EQ(kept_open.next.phase, job_phase::preparing);
    EXPECT_TRUE(kept_open.effects.empty());

    // The job ended while the question was open: Yes closes at once.
    job_state ended = states().at("idle");
    ended.close_question_open = true;
    // With no job left there is nothing to stop or wait for, so neither log_close_waits nor
    // set_stop is expected, unlike the same answer while preparing.
    EXPECT_EQ(effects_text(next_job_state(ended, event_of(K::close_answered)).effects),
              effects_text({E::destroy_window}));

    // The record question's Yes writes it anew; a close that waited for an answer wins.
    job_event record = event_of(K::offer_answered);
    record.damaged_record = true;
    EXPECT_EQ(effects_text(step("idle, offer open", record).effects), effects_text({E::start_record_rewrite}));
    job_state waiting = states().at("idle, offer open");
    waiting.close_pending = true;
    // The same answer, yes with a damaged record, would start the rewrite; the pending close
    // outranks it, and no new work begins in a window that is about to go.
    EXPECT_EQ(effects_text(next_job_state(waiting, record).effects), effects_text({E::destroy_window}));
    job_event declined = event_of(K::offer_answered);
    declined.yes = false;
    EXPECT_TRUE(step("idle, offer open", declined).effects.empty());

    // hide_when_ready steps the window aside once, and the end brings it back.
    job_event hide = event_of(K::game_starting);
    hide.hide_when_ready = true;
    const job_step aside = step("preparing", hide);
    EXPECT_TRUE(aside.next.minimised_for_game);
    EXPECT_EQ(effects_text(aside.effects), effects_text({E::unblock_log_off, E::minimise}));
    // Continues from the state the previous step returned, because minimised_for_game set there is
    // what makes the job's end add restore.
    const job_step back = next_job_state(aside.next, event_of(K::job_done));
    EXPECT_FALSE(back.next.minimised_for_game);
    EXPECT_EQ(back.effects.back(), E::restore);

    // A second start is refused while a box of the window waits for the player.
    job_event boxed = event_of(K::second_start_asked);
    boxed.window_disabled = true;
    EXPECT_TRUE(step("idle", boxed).effects.empty());

    // A press the second start asked for says so in the log.
    job_state asked = states().at("idle, press asked");
    // Only the first effect depends on the mark. It decides whether the log names the second start
    // or the command line as the source of the press.
    asked.shortcut_by_second_start = true;
    EXPECT_EQ(next_job_state(asked, event_of(K::press_arrived)).effects.front(), E::log_press_from_second_start);
    // A press that finds the player's launch running leaves it to the player.
    job_state busy = states().at("preparing");
    // A press can be asked for while idle and arrive after a job has begun. It is then dropped:
    // the shortcut goes back to none, so this job's end will not be treated as the shortcut's.
    busy.shortcut = shortcut_phase::asked;
    const job_step left = next_job_state(busy, event_of(K::press_arrived));
    EXPECT_EQ(left.next.shortcut, shortcut_phase::none);
    EXPECT_TRUE(left.effects.empty());

    // A job without a stop cannot be cancelled, nor given the focus as Cancel.
    job_event no_stop = event_of(K::job_started);
    no_stop.can_stop = false;
    // focus_launch is left out because the button is disabled when the job has no stop, and a
    // disabled control should not get the focus. Log-off is blocked all the same.
    EXPECT_EQ(effects_text(step("asking", no_stop).effects), effects_text({E::block_log_off}));

    // Windows may end the session only while no job prepares, or when it must.
    EXPECT_TRUE(may_end_session(states().at("idle"), false));
    // A running game does not hold the session up, in line with game_starting lifting the log-off
    // block. The second argument means the session ends regardless: with it, even preparing gives
    // way.
    EXPECT_TRUE(may_end_session(states().at("game running"), false));
    EXPECT_FALSE(may_end_session(states().at("preparing"), false));
    EXPECT_FALSE(may_end_session(states().at("stopping"), false));
    EXPECT_TRUE(may_end_session(states().at("preparing"), true));
}

// Checks view_of, which derives the buttons from the state alone, on one state for each distinct
// look.
TEST(LaunchController, TheButtonsFollowThePhase) {
    // The four flags follow the state's name in this order, and each row below fills them by
    // position, so moving one here silently changes what the rows mean.
    struct expected {
        const char* state;
        bool cancel, launch_enabled, others_enabled, launch_default;
    };
    // Launch doubles as Cancel during a search or a job, and is enabled then only while a stop can
    // still be asked for. While a question is open, the buttons stay enabled but Launch is not the
    // default. With the game running it reads Launch again, disabled, although can_stop is still
    // true.
    const expected rows[] = {
        {"idle", false, true, true, true},
        {"asking", false, true, true, false},
        {"searching", true, true, false, false},
        {"searching, cancelled", true, false, false, false},
        {"preparing", true, true, false, false},
        {"preparing, no stop", true, false, false, false},
        {"stopping", true, false, false, false},
        {"game running", false, false, false, false},
    };
    for (const expected& r : rows) {
        const job_view view = view_of(states().at(r.state));
        EXPECT_EQ(view.launch_reads_cancel, r.cancel) << r.state;
        EXPECT_EQ(view.launch_enabled, r.launch_enabled) << r.state;
        EXPECT_EQ(view.others_enabled, r.others_enabled) << r.state;
        EXPECT_EQ(view.launch_is_default, r.launch_default) << r.state;
    }
}
