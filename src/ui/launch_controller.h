#pragma once
// The one truth of what the main window is doing with a job (a launch, a
// verification, a repair, the record written anew) and the one place that
// decides what each button, each job's report, a second start, a close
// request and the end of the session do. Pure: a transition takes the state
// and an event and gives the next state and the effects, which the window's
// thin side (ui/window_commands_win32) carries out in their order; the
// buttons, their captions and the status line follow from the state alone
// (ui/job_view_win32).
#include <cstdint>
#include <vector>

#include "logging/launch_phase.h"

enum class job_phase {
    idle,          // nothing runs: Launch and Save work
    asking,        // Launch (or a repair) is asking its questions (source window, picker, message box)
    preparing,     // the job's thread runs and can be stopped
    stopping,      // a stop was asked for; the job has not ended yet
    game_running,  // the game started: the job is followed to its end
};

// The launch the command line asked for (--launch), or a second start:
// the window presses Launch once, and follows the launch that press
// started to its end.
enum class shortcut_phase {
    none,       // no such launch, or it has ended
    asked,      // the press is on its way (WM_LAUNCHER_LAUNCH_ON_START)
    pressing,   // Launch is being pressed for it: its questions are asked
    following,  // its job runs
};

// The search for the game data, which Launch runs before its source window
// when the data is missing: the window stays live meanwhile, and Launch
// reads Cancel.
enum class search_phase {
    none,
    running,
    stopping,  // Cancel was pressed; the search ends within a second
};

// What the status line says; the job's own words come from its reports.
enum class status_kind { ready, working, stopping, closing, phase, progress };

struct job_state {
    job_phase phase = job_phase::idle;
    bool can_stop = false;             // the running job has a stop
    bool close_pending = false;        // a close request waits for the question or the job to end
    bool close_question_open = false;  // the stop-and-close question is on the screen
    bool offer_open = false;           // a question after a verification is on the screen
    std::uint32_t job = 0;             // the number of the job that runs or ran last
    shortcut_phase shortcut = shortcut_phase::none;
    search_phase search = search_phase::none;  // only while asking
    bool shortcut_by_second_start = false;  // the press was asked for by a second start
    bool game_ended = false;           // the shortcut launch's game ran to its end, with game_exit_code
    std::uint32_t game_exit_code = 0;
    bool minimised_for_game = false;   // hide_when_ready stepped the window aside
    bool damaged_files = false;        // the last verification found files that differ: a repair is offered at its end
    bool damaged_record = false;       // ... or a damaged record: writing it anew is offered
    int exit_code = 0;                 // the process's, handed on with WM_QUIT
    status_kind status = status_kind::ready;
    launch_phase status_phase = launch_phase::preparing_game_data;  // for status phase and progress
    launch_progress status_progress;                                // for status progress
    bool operator==(const job_state&) const = default;
};

enum class job_event_kind {
    launch_pressed,      // the Launch button while no job runs
    cancel_pressed,      // the Launch button while it reads Cancel (a job, or the search)
    verify_pressed,
    save_pressed,
    report_pressed,
    press_requested,     // the command line asked for a launch (--launch)
    press_arrived,       // WM_LAUNCHER_LAUNCH_ON_START
    second_start_asked,  // WM_LAUNCHER_LAUNCH_ASKED
    search_started,      // Launch's search for the game data runs
    search_ended,        // ... and has ended (stopped or not)
    questions_ended,     // Launch's (or a repair's) questions ended without a job
    job_started,         // a job's thread runs; can_stop, job
    job_start_failed,    // no thread
    job_phase_report,    // the job's report: phase
    job_progress,        // the job's report: progress
    game_starting,
    game_ended,          // exit_code
    verified,            // damaged_files, damaged_record
    job_done,            // the running job has ended (its thread too)
    offer_answered,      // a question after a verification: yes
    close_requested,     // WM_CLOSE
    close_answered,      // the stop-and-close question: yes
    session_ending,      // WM_ENDSESSION with the session ending
};

struct job_event {
    job_event_kind kind = job_event_kind::launch_pressed;
    bool can_stop = false;
    std::uint32_t job = 0;
    launch_phase phase = launch_phase::preparing_game_data;
    launch_progress progress;
    std::uint32_t exit_code = 0;
    bool damaged_files = false;
    bool damaged_record = false;
    bool yes = false;
    bool hide_when_ready = false;  // game_starting: the settings ask the window to step aside
    bool window_disabled = false;  // second_start_asked: a box of this window waits for the player
};

enum class job_effect {
    log_launch_clicked,       // "Launch button clicked."
    log_press_from_command_line,
    log_press_from_second_start,
    log_cancel_clicked,       // "Cancel button clicked."
    log_verify_clicked,
    log_game_already_started, // a stop came after the launch's last look at it
    log_close_waits,          // "The launcher will close when the launch has ended."
    log_session_stop,         // "Windows is ending the session: stopping the launch."
    post_press,               // post WM_LAUNCHER_LAUNCH_ON_START to the window
    ask_launch_questions,     // the launch's questions, then a job (or questions_ended)
    start_verify,             // the Verify job
    save_settings,
    save_report,
    set_stop,                 // the running job's stop event
    block_log_off,            // Windows is told why a log-off should wait
    unblock_log_off,
    focus_launch,             // the focus to Launch (it reads Cancel now)
    return_focus,             // at a job's end: the focus Launch handed on comes back
    release_job,              // the job's thread, stop and mailbox let go
    minimise,                 // the window steps aside while the game runs
    restore,                  // the window back in front
    ask_stop_and_close,       // the stop-and-close question (answer: close_answered)
    offer_repair,             // the repair question (answer: offer_answered)
    offer_new_record,         // the new record question (answer: offer_answered)
    start_repair_questions,   // the repair's questions, then a job (or questions_ended)
    start_record_rewrite,     // the record written anew, as a job
    wait_for_job,             // the session ends: a few seconds for the stopped job
    stop_search,              // the search for the game's data, if one runs (the window waits a second at most)
    destroy_window,
};

struct job_step {
    job_state next;
    std::vector<job_effect> effects;
};

// A job's thread runs (whether or not it can still be stopped).
inline bool job_running(const job_state& state) {
    return state.phase == job_phase::preparing || state.phase == job_phase::stopping ||
           state.phase == job_phase::game_running;
}
inline bool job_can_stop(const job_state& state) { return state.phase == job_phase::preparing && state.can_stop; }
// WM_QUERYENDSESSION: false while a job prepares, unless the end is forced.
bool may_end_session(const job_state& state, bool critical);

// The transition. An event that does not fit the state (a report of no
// running job, a press while a question is up) changes nothing.
job_step next_job_state(const job_state& state, const job_event& event);

// What the buttons and the status line show, from the state alone.
struct job_view {
    bool launch_reads_cancel = false;
    bool launch_enabled = true;
    bool others_enabled = true;  // Save, Verify game data, Save report
    bool launch_is_default = true;  // Enter in a settings field presses Launch
};
job_view view_of(const job_state& state);
